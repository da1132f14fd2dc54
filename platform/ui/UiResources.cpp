/*
 * Keeps two separate maps from number to picture, one for bitmaps and one for icons, in a single
 * object built on first access. Registration stores either a finished picture or a maker function.
 * Loading goes through Get, which turns a maker's result into a stored picture, so later loads of
 * that id take it from the map.
 */
#include "UiResources.h"

#include <unordered_map>

namespace ui {

struct Resources::Impl {
    struct Entry {
        QImage image;
        std::function<QImage()> maker;
    };
    std::unordered_map<int, Entry> bitmaps;
    std::unordered_map<int, Entry> icons;

    // The map comes in by non-const reference because a lookup may fill in the entry's image; the
    // const Load methods can do this since impl_ is a pointer.
    static QImage Get(std::unordered_map<int, Entry>& map, int id)
    {
        auto it = map.find(id);
        if (it == map.end())
            return QImage();
        // A null image is the mark of "not made yet", so a maker that returns a null image is run
        // again at the next load.
        if (it->second.image.isNull() && it->second.maker)
            it->second.image = it->second.maker().convertToFormat(QImage::Format_ARGB32);
        return it->second.image;
    }
};

Resources::Resources() : impl_(new Impl) {}

Resources& Resources::Instance()
{
    static Resources resources;
    return resources;
}

void Resources::RegisterBitmap(int id, const QImage& image)
{
    // Registering an id again replaces its entry, including a maker or an image already made from
    // it.
    impl_->bitmaps[id] = {image.convertToFormat(QImage::Format_ARGB32), {}};
}

void Resources::RegisterIcon(int id, const QImage& image)
{
    impl_->icons[id] = {image.convertToFormat(QImage::Format_ARGB32), {}};
}

void Resources::RegisterBitmap(int id, std::function<QImage()> maker)
{
    impl_->bitmaps[id] = {QImage(), std::move(maker)};
}

void Resources::RegisterIcon(int id, std::function<QImage()> maker)
{
    impl_->icons[id] = {QImage(), std::move(maker)};
}

bool Resources::HasBitmap(int id) const { return impl_->bitmaps.count(id) != 0; }
bool Resources::HasIcon(int id) const { return impl_->icons.count(id) != 0; }
QImage Resources::LoadBitmap(int id) const { return Impl::Get(impl_->bitmaps, id); }
QImage Resources::LoadIcon(int id) const { return Impl::Get(impl_->icons, id); }

}  // namespace ui

// Bitmap and icon resources addressed by number, as the program's resource module
// holds them. Each part registers its pictures at start-up; loading an id that is not
// registered gives a null image, which callers treat as "resource not loaded".
#pragma once

#include <QImage>

#include <functional>

namespace ui {

class Resources {
public:
    static Resources& Instance();

    void RegisterBitmap(int id, const QImage& image);
    void RegisterIcon(int id, const QImage& image);
    // A picture made on first use (pictures drawn by code).
    void RegisterBitmap(int id, std::function<QImage()> maker);
    void RegisterIcon(int id, std::function<QImage()> maker);

    bool HasBitmap(int id) const;
    bool HasIcon(int id) const;
    // Null image when the id is not registered.
    QImage LoadBitmap(int id) const;
    QImage LoadIcon(int id) const;

private:
    Resources();
    struct Impl;
    Impl* impl_;
};

inline QImage LoadBitmapResource(int id) { return Resources::Instance().LoadBitmap(id); }
inline QImage LoadIconResource(int id) { return Resources::Instance().LoadIcon(id); }

}  // namespace ui

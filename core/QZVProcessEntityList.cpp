/*
 * Keeps a part's process entities in one vector of owning pointers and runs queries and bulk
 * operations over it. Entities come in through AddNew, Append or the copy constructor. They leave
 * through Take, which hands ownership back, or through Remove, Clear and the destructor, which
 * delete them. Vector order decides what GetAt, GetNth and FindLast return. Append drops null
 * pointers, so the loops call entities without checking.
 */
#include "QZVProcessEntityList.h"

#include "QZVBlankHolder.h"
#include "QZVException.h"
#include "QZVProcessEntity.h"
#include "QZVTrimArea.h"
#include "QZVWeldedBlank.h"

#include <algorithm>
#include <new>

QZVProcessEntityList::QZVProcessEntityList(QZVFEModel* model) : m_model(model)
{
}

QZVProcessEntityList::QZVProcessEntityList(const QZVProcessEntityList& other)
    : QZVObject(other), m_model(other.m_model)
{
    // The destructor does not run for an object whose constructor throws, so the copies made so
    // far must be deleted here before the failure is passed on as QZVExceptionMemory.
    try {
        for (const QZVProcessEntity* entity : other.m_entities)
            m_entities.push_back(entity->CreateCopy());
    } catch (const std::bad_alloc&) {
        Clear();
        throw QZVExceptionMemory();
    }
}

QZVProcessEntityList::~QZVProcessEntityList()
{
    Clear();
}

void QZVProcessEntityList::SetModel(QZVFEModel* model)
{
    m_model = model;
    for (QZVProcessEntity* entity : m_entities)
        entity->SetModel(model);
}

QZVProcessEntity* QZVProcessEntityList::GetAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_entities[static_cast<size_t>(i)];
}

int QZVProcessEntityList::IndexOf(const QZVProcessEntity* entity) const
{
    // Compares addresses, not contents; -1 means not in the list.
    auto it = std::find(m_entities.begin(), m_entities.end(), entity);
    return it == m_entities.end() ? -1 : static_cast<int>(it - m_entities.begin());
}

int QZVProcessEntityList::Count(int type) const
{
    return static_cast<int>(std::count_if(m_entities.begin(), m_entities.end(),
                                          [type](const QZVProcessEntity* e) { return e->GetType() == type; }));
}

QZVProcessEntity* QZVProcessEntityList::GetNth(int type, int n) const
{
    if (n < 0)
        return nullptr;
    for (QZVProcessEntity* entity : m_entities) {
        // n drops only on entities of the right type, because && skips the decrement otherwise.
        // With n = 1 the first match lowers it to 0 and the second is returned.
        if (entity->GetType() == type && n-- == 0)
            return entity;
    }
    return nullptr;
}

QZVProcessEntity* QZVProcessEntityList::FindLast(int type) const
{
    // Searching from the back finds the match that stands last in the list.
    for (auto it = m_entities.rbegin(); it != m_entities.rend(); ++it) {
        if ((*it)->GetType() == type)
            return *it;
    }
    return nullptr;
}

int QZVProcessEntityList::CountValid(int type) const
{
    return static_cast<int>(std::count_if(m_entities.begin(), m_entities.end(), [type](const QZVProcessEntity* e) {
        return e->GetType() == type && e->IsValid();
    }));
}

int QZVProcessEntityList::CountAllValid() const
{
    return static_cast<int>(
        std::count_if(m_entities.begin(), m_entities.end(), [](const QZVProcessEntity* e) { return e->IsValid(); }));
}

int QZVProcessEntityList::CountBlankHolderSegments() const
{
    int segments = 0;
    for (const QZVProcessEntity* entity : m_entities) {
        if (entity->GetType() == QZV_ENTITY_BLANK_HOLDER) {
            const int nodes = static_cast<int>(static_cast<const QZVBlankHolder*>(entity)->GetNodes().size());
            // A line of 5 nodes has 4 segments; a holder without nodes would give -1, so it counts
            // as 0. The size is cast to int first because an unsigned 0 - 1 would wrap.
            segments += std::max(nodes - 1, 0);
        }
    }
    return segments;
}

bool QZVProcessEntityList::HasActiveValid(int type) const
{
    return std::any_of(m_entities.begin(), m_entities.end(), [type](const QZVProcessEntity* e) {
        return e->GetType() == type && e->IsActive() && e->IsValid();
    });
}

bool QZVProcessEntityList::IsActive(int type) const
{
    return std::any_of(m_entities.begin(), m_entities.end(),
                       [type](const QZVProcessEntity* e) { return e->GetType() == type && e->IsActive(); });
}

void QZVProcessEntityList::ActivateAll(int type)
{
    for (QZVProcessEntity* entity : m_entities) {
        if (entity->GetType() == type)
            entity->SetActive(true);
    }
}

void QZVProcessEntityList::DeactivateAll(int type)
{
    for (QZVProcessEntity* entity : m_entities) {
        if (entity->GetType() == type)
            entity->SetActive(false);
    }
}

void QZVProcessEntityList::UpdateAll()
{
    for (QZVProcessEntity* entity : m_entities)
        entity->Update();
}

bool QZVProcessEntityList::AddNew(int type)
{
    QZVProcessEntity* entity = nullptr;
    try {
        // entity stays null if creation throws, and deleting null does nothing. If SetDefaults or
        // push_back throws, the entity is not in the list yet, so the handlers can delete it
        // without leaving a dangling pointer behind.
        entity = CreateProcessEntity(type, m_model);
        entity->SetDefaults();
        m_entities.push_back(entity);
    } catch (const QZVException&) {
        delete entity;
        return false;
    } catch (const std::bad_alloc&) {
        delete entity;
        return false;
    }
    return true;
}

void QZVProcessEntityList::Append(QZVProcessEntity* entity)
{
    if (entity != nullptr)
        m_entities.push_back(entity);
}

bool QZVProcessEntityList::Remove(QZVProcessEntity* entity)
{
    // Deletes what Take returns rather than the argument, so an entity that is not in this list is
    // left alone.
    QZVProcessEntity* taken = Take(entity);
    delete taken;
    return taken != nullptr;
}

QZVProcessEntity* QZVProcessEntityList::Take(QZVProcessEntity* entity)
{
    auto it = std::find(m_entities.begin(), m_entities.end(), entity);
    if (it == m_entities.end())
        return nullptr;
    m_entities.erase(it);
    return entity;
}

void QZVProcessEntityList::Clear()
{
    for (QZVProcessEntity* entity : m_entities)
        delete entity;
    m_entities.clear();
}

void QZVProcessEntityList::ApplyWeldedBlanks()
{
    for (QZVProcessEntity* entity : m_entities) {
        if (entity->GetType() == QZV_ENTITY_WELDED_BLANK && entity->IsActive())
            static_cast<QZVWeldedBlank*>(entity)->ApplyMaterial();
    }
}

void QZVProcessEntityList::ApplyTrimAreas()
{
    for (QZVProcessEntity* entity : m_entities) {
        // The active flag is not consulted here, unlike for welded blanks; only an empty element
        // list skips a trim area.
        if (entity->GetType() != QZV_ENTITY_TRIM_AREA)
            continue;
        const QZVTrimArea* area = static_cast<const QZVTrimArea*>(entity);
        if (!area->GetElementList().empty())
            area->ApplyTrim();
    }
}

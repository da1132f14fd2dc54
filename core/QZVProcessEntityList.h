#pragma once

#include "QZVObject.h"

#include <vector>

class QZVFEModel;
class QZVProcessEntity;

// The process entities of a part, in order; owns them.
class QZVProcessEntityList : public QZVObject {
public:
    explicit QZVProcessEntityList(QZVFEModel* model = nullptr);
    // Copies every entity (the copies refer to the same part and polylines).
    QZVProcessEntityList(const QZVProcessEntityList& other);
    QZVProcessEntityList& operator=(const QZVProcessEntityList&) = delete;
    ~QZVProcessEntityList() override;

    QZVFEModel* GetModel() const { return m_model; }
    // Sets the part of the list and of every entity.
    void SetModel(QZVFEModel* model);

    const std::vector<QZVProcessEntity*>& GetEntities() const { return m_entities; }
    int GetCount() const { return static_cast<int>(m_entities.size()); }
    // Entity i of the whole list (0-based), null outside.
    QZVProcessEntity* GetAt(int i) const;
    int IndexOf(const QZVProcessEntity* entity) const;

    // Number and n-th (0-based) entity of one type in list order; null out of range.
    int Count(int type) const;
    QZVProcessEntity* GetNth(int type, int n) const;
    QZVProcessEntity* FindLast(int type) const;
    int CountValid(int type) const;
    int CountAllValid() const;
    // Sum over the blank holders of node count - 1.
    int CountBlankHolderSegments() const;
    bool HasActiveValid(int type) const;
    bool IsActive(int type) const;
    void ActivateAll(int type);
    void DeactivateAll(int type);
    void UpdateAll();

    // Creates an entity of the type (bound to the list's part), sets its
    // defaults and appends it; false when the creation throws.
    bool AddNew(int type);
    // Appends and takes ownership (null ignored).
    void Append(QZVProcessEntity* entity);
    // Removes the entity from the list and deletes it; false when it is not in the list.
    bool Remove(QZVProcessEntity* entity);
    // Removes the entity from the list without deleting it (the caller owns it).
    QZVProcessEntity* Take(QZVProcessEntity* entity);
    // Deletes every entity.
    void Clear();

    // Every active welded blank gives its material to its elements.
    void ApplyWeldedBlanks();
    // For every trim area with elements, the elements it removes lose their material.
    void ApplyTrimAreas();

private:
    QZVFEModel* m_model = nullptr;
    std::vector<QZVProcessEntity*> m_entities;
};

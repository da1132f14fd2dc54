#pragma once

// Builds an IGES 5.3 file in fixed 80-column records: start, global, directory,
// parameter and terminate sections. Entities are added in order and referred to by
// their directory (DE) numbers.

#include <filesystem>
#include <string>
#include <vector>

class IgesFile {
public:
    // Subordinate switch of an entity: 0 independent, 1 physically dependent.
    enum { Independent = 0, Dependent = 1 };

    // unitState 1 writes inches (unit flag 1, "INCH"), any other millimetres (2, "MM").
    explicit IgesFile(int unitState);

    // Parameters after the entity type; returns the DE number of the entity.
    int Add(int type, int form, const std::vector<std::string>& params, int subordinate = Independent,
            int entityUse = 0, int transform = 0);

    static std::string Real(double value);
    static std::string Int(long value);
    static std::string Text(const std::string& text);

    // The whole file text; product text goes to the global section.
    std::string Compose(const std::string& fileName, const std::string& productText) const;
    // Composes and writes the file under a temporary name, renamed on success.
    bool Save(const std::filesystem::path& path, const std::string& productText) const;

private:
    struct Entity {
        int type, form, subordinate, use, transform;
        std::vector<std::string> params;
    };
    int m_unitState;
    std::vector<Entity> m_entities;
};

/*
 * Cuts the text at its semicolons into statements kept as offsets, then looks for an instance of
 * the wanted entity that another instance refers to. The result is spliced from the original by
 * those offsets, so all text outside the one statement stays as it was. Without a match it is
 * empty, with label 0.
 */
#include "StepText.h"

#include <regex>
#include <vector>

namespace testsupport {

namespace {

struct Statement {
    size_t start, end;  // the text from start up to and with its semicolon
    long label;         // 0: no instance
    std::string entity;
};

std::vector<Statement> Statements(const std::string& step)
{
    static const std::regex instance(R"(^\s*#([0-9]+)\s*=\s*([A-Z0-9_]*)\s*\()");
    std::vector<Statement> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < step.size(); ++i) {
        // A doubled apostrophe flips this twice, so the semicolon in 'it''s; here' ends no
        // statement.
        if (step[i] == '\'') quoted = !quoted;
        if (quoted || step[i] != ';') continue;
        Statement s{start, i + 1, 0, ""};
        std::smatch m;
        const std::string text = step.substr(start, i + 1 - start);
        if (std::regex_search(text, m, instance)) {
            s.label = std::stol(m[1].str());
            s.entity = m[2].str();
        }
        out.push_back(s);
        start = i + 1;
    }
    return out;
}

// Whether the statement's parameters name #label.
bool Names(const std::string& step, const Statement& s, long label)
{
    const std::string text = step.substr(s.start, s.end - s.start);
    // The lookahead keeps #1 from matching in #12.
    const std::regex reference("#" + std::to_string(label) + "(?![0-9])");
    const size_t open = text.find('(');
    return open != std::string::npos && std::regex_search(text.substr(open), reference);
}

}  // namespace

StepDamage DamageStepInstance(const std::string& step, const std::string& entity, bool stars,
                              const std::string& referredBy)
{
    const std::vector<Statement> statements = Statements(step);
    for (const Statement& s : statements) {
        if (s.entity != entity) continue;
        const Statement* referrer = nullptr;
        for (const Statement& r : statements)
            if (r.label != 0 && r.label != s.label && Names(step, r, s.label)) {
                referrer = &r;
                break;
            }
        // Only the first referrer in file order counts: a later one of the wanted entity does not
        // help, and the search goes on to the next instance.
        if (!referrer || (!referredBy.empty() && referrer->entity != referredBy)) continue;
        StepDamage damage;
        damage.label = s.label;
        damage.referrer = referrer->label;
        const size_t length = s.end - s.start;
        // Asterisks keep the length, so later offsets hold; the span includes any line break
        // between the previous semicolon and the statement.
        damage.text = step.substr(0, s.start) + (stars ? std::string(length, '*') : std::string()) + step.substr(s.end);
        return damage;
    }
    return {};
}

}  // namespace testsupport

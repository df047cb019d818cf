/*
 * Reads one command's arguments against a caller's OptionSpec table. Parse walks the arguments and
 * maps each option spelling to its index in the table. Take records each option in m_given and
 * m_values, which run parallel to that table, and every other argument goes to m_words in order.
 * Has and Value then look options up by long name. Only the table's pointer is kept, so the table
 * must outlive the object.
 */
#include "command_options.h"

#include <string.h>

CCommandOptions::CCommandOptions(const OptionSpec* specs, size_t count)
    : m_specs(specs), m_count(count), m_given(count, false), m_values(count)
{
}

size_t CCommandOptions::Index(const char* name) const
{
    // A linear search by long name, with m_count as the not-found result; when a name appears
    // twice, the first entry wins.
    for (size_t i = 0; i < m_count; ++i)
        if (strcmp(m_specs[i].name, name) == 0)
            return i;
    return m_count;
}

bool CCommandOptions::Has(const char* name) const
{
    size_t index = Index(name);
    return index < m_count && m_given[index];
}

const std::string& CCommandOptions::Value(const char* name) const
{
    // A static empty string, so an unknown name still returns a reference that stays valid.
    static const std::string none;
    size_t index = Index(name);
    return index < m_count ? m_values[index] : none;
}

bool CCommandOptions::Take(size_t index, const std::string& spelling, const std::string* value, std::string* fault)
{
    const OptionSpec& spec = m_specs[index];
    // A repeat is reported before any value problem, even when the second use is also malformed.
    if (m_given[index]) {
        *fault = spelling + " is given twice";
        return false;
    }
    if (spec.takesValue && value == nullptr) {
        *fault = spelling + " needs a value";
        return false;
    }
    if (!spec.takesValue && value != nullptr) {
        *fault = spelling + " takes no value";
        return false;
    }
    m_given[index] = true;
    if (value != nullptr)
        m_values[index] = *value;
    return true;
}

bool CCommandOptions::Parse(const std::vector<std::string>& arguments, size_t first, std::string* fault)
{
    bool optionsEnded = false;
    for (size_t at = first; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // A lone "-" is shorter than two characters and so stays a word, as does everything after
        // "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            m_words.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        size_t index = m_count;
        std::string spelling, inlineValue;
        bool hasInlineValue = false;
        // The name ends at the first "=": "--message=a=b" looks up "message" with the value "a=b".
        if (argument[1] == '-') {
            size_t equals = argument.find('=');
            spelling = argument.substr(0, equals);
            index = Index(spelling.c_str() + 2);
            if (equals != std::string::npos) {
                inlineValue = argument.substr(equals + 1);
                hasInlineValue = true;
            }
        } else if (argument.size() == 2) {
            spelling = argument;
            // Letter 0 means no short form and is never matched; if two entries share a letter,
            // the later one wins.
            for (size_t i = 0; i < m_count; ++i)
                if (m_specs[i].letter != 0 && m_specs[i].letter == argument[1])
                    index = i;
        } else {
            // Longer single-dash arguments such as "-ab" are not split into flags; index stays
            // m_count, so they are reported as unknown.
            spelling = argument;
        }
        if (index == m_count) {
            *fault = "unknown option " + spelling;
            return false;
        }
        // A flag written with "=value" still passes its value, so Take reports "takes no value"; a
        // value-taking option given last has no value and is reported as needing one.
        const std::string* value = nullptr;
        if (hasInlineValue) {
            value = &inlineValue;
        } else if (m_specs[index].takesValue && at + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like: a
            // message may well start with a dash.
            value = &arguments[++at];
        }
        if (!Take(index, spelling, value, fault))
            return false;
    }
    return true;
}

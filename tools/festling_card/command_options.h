// The options of one command: "--name VALUE", "--name=VALUE", "-x VALUE",
// flags, and the words that are no option; "--" ends the options.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

struct OptionSpec {
    const char* name;       // without the leading "--"
    char letter;            // the one-letter form, or 0
    bool takesValue;
};

class CCommandOptions {
public:
    CCommandOptions(const OptionSpec* specs, size_t count);

    // Reads the arguments from index first on. False, with *fault, for an
    // unknown option, a missing value or an option given twice.
    bool Parse(const std::vector<std::string>& arguments, size_t first, std::string* fault);

    bool Has(const char* name) const;
    // The value of an option that takes one; empty when it was not given.
    const std::string& Value(const char* name) const;
    const std::vector<std::string>& Words() const { return m_words; }

private:
    size_t Index(const char* name) const;
    bool Take(size_t index, const std::string& spelling, const std::string* value, std::string* fault);

    const OptionSpec* m_specs;
    size_t m_count;
    std::vector<bool> m_given;
    std::vector<std::string> m_values;
    std::vector<std::string> m_words;
};

// festling-card's readers of what a user gives it: the input is a message
// template, a NUL byte, then a CSV list (the whole input is the list when it
// holds no NUL). The template is read as a message too, and every row of the
// list that has as many fields as the first names columns fills it.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "../fuzz_check.h"
#include "csv_list.h"
#include "engine/message_text.h"
#include "message_template.h"
#include "message_text.h"

namespace {

// A text the message reader takes comes back unchanged from its stored form.
void CheckMessage(const std::string& text)
{
    std::string stored, fault;
    if (!EncodeMessage(text, &stored, &fault)) {
        FUZZ_CHECK(!fault.empty());
        return;
    }
    FUZZ_CHECK(!stored.empty() && stored.size() <= kMessageLimit);
    for (size_t i = 0; i < stored.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(stored[i]);
        // Only whole CR LF pairs stand below the space.
        if (c == '\r')
            FUZZ_CHECK(i + 1 < stored.size() && stored[i + 1] == '\n');
        else if (c == '\n')
            FUZZ_CHECK(i > 0 && stored[i - 1] == '\r');
        else
            FUZZ_CHECK(c >= 0x20);
    }
    std::string shown = DecodeMessage(reinterpret_cast<const uint8_t*>(stored.data()),
                                      static_cast<uint32_t>(stored.size()));
    std::string again;
    FUZZ_CHECK(EncodeMessage(shown, &again, &fault));
    FUZZ_CHECK(again == stored);
}

// The UTF-8 check and the code point reader agree on where text stops being UTF-8.
void CheckUtf8(const std::string& text)
{
    Utf8Fault fault = {};
    bool whole = IsUtf8Text(text, &fault);
    size_t at = 0;
    uint32_t codePoint = 0;
    while (at < text.size()) {
        size_t before = at;
        if (!NextCodePoint(text, &at, &codePoint)) {
            FUZZ_CHECK(!whole);
            FUZZ_CHECK(fault.offset == before);
            FUZZ_CHECK(fault.line >= 1 && fault.column >= 1);
            FUZZ_CHECK(fault.byte == static_cast<uint8_t>(text[before]));
            FUZZ_CHECK(!Utf8FaultText(fault, true).empty());
            return;
        }
        FUZZ_CHECK(at > before && at <= text.size());
        std::string encoded;
        AppendUtf8(codePoint, &encoded);
        FUZZ_CHECK(encoded == text.substr(before, at - before));
    }
    FUZZ_CHECK(whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* split = static_cast<const char*>(memchr(bytes, '\0', size));
    std::string templateText = split ? std::string(bytes, split) : std::string();
    std::string listText = split ? std::string(split + 1, bytes + size) : std::string(bytes, size);

    CheckUtf8(templateText);
    CheckUtf8(listText);
    CheckMessage(templateText);
    WideEncoding(data, size);

    std::vector<CsvRecord> records;
    std::string fault;
    if (!ParseCsv(listText, &records, &fault)) {
        FUZZ_CHECK(!fault.empty());
        return 0;
    }
    unsigned line = 0;
    for (const CsvRecord& record : records) {
        FUZZ_CHECK(record.line > line);
        FUZZ_CHECK(!record.fields.empty());
        line = record.line;
    }
    if (records.empty())
        return 0;
    CMessageTemplate message;
    if (!message.Parse(templateText, records[0].fields, &fault)) {
        FUZZ_CHECK(!fault.empty());
        return 0;
    }
    for (const CsvRecord& record : records)
        if (record.fields.size() == records[0].fields.size())
            CheckMessage(message.Fill(record.fields));
    return 0;
}

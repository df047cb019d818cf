/*
 * Compiles a template once, against the list's header columns, into pieces that are each either
 * literal text or a column number, so that filling it for each record is only concatenation. Parse
 * must succeed before Fill is used. Fill indexes the record's fields by those column numbers
 * without a check, so each record passed to it needs a field for every column the template names.
 */
#include "message_template.h"

namespace {

std::string ColumnList(const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ", ") + column;
    return list;
}

// The character number (from 1) of the byte at in UTF-8 text.
size_t CharacterNumber(const std::string& text, size_t at)
{
    size_t number = 1;
    for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++number;
    return number;
}

} // namespace

bool CMessageTemplate::Parse(const std::string& text, const std::vector<std::string>& columns, std::string* fault)
{
    m_pieces.clear();
    std::string literal;
    auto endLiteral = [&]() {
        if (!literal.empty())
            m_pieces.push_back(Piece{literal, kLiteral});
        literal.clear();
    };
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        // Doubled braces are tested first, so "{{name}}" yields the literal text {name}, not a
        // placeholder.
        if ((c == '{' || c == '}') && at + 1 < text.size() && text[at + 1] == c) {
            literal.push_back(c);
            at += 1;
        } else if (c == '}') {
            *fault = "the template's '}' at character " + std::to_string(CharacterNumber(text, at)) +
                     " closes no placeholder (write }} for a brace)";
            return false;
        } else if (c == '{') {
            // The first '}' ends the name, which is matched exactly as written (case and spaces
            // included); "{}" matches only a column with an empty name.
            size_t close = text.find('}', at + 1);
            if (close == std::string::npos) {
                *fault = "the template's '{' at character " + std::to_string(CharacterNumber(text, at)) +
                         " is not closed (write {{ for a brace)";
                return false;
            }
            std::string name = text.substr(at + 1, close - at - 1);
            size_t column = 0;
            // With duplicate header names the first such column is used.
            while (column < columns.size() && columns[column] != name)
                ++column;
            if (column == columns.size()) {
                *fault = "the template names the column {" + name + "}, which the list does not have (its columns: " +
                         ColumnList(columns) + ")";
                return false;
            }
            // The pending literal is flushed first so that the pieces keep the template's order.
            endLiteral();
            m_pieces.push_back(Piece{std::string(), column});
            // The loop's ++at then steps past the closing brace.
            at = close;
        } else {
            literal.push_back(c);
        }
    }
    endLiteral();
    return true;
}

std::string CMessageTemplate::Fill(const std::vector<std::string>& fields) const
{
    std::string message;
    for (const Piece& piece : m_pieces)
        message += piece.column == kLiteral ? piece.text : fields[piece.column];
    return message;
}

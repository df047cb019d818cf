// The message of a batch of copies: text with {column} placeholders that
// each record of the list fills in. {{ and }} stand for the braces.
#pragma once
#include <string>
#include <vector>

class CMessageTemplate {
public:
    // Splits the text and finds each placeholder among the columns. False,
    // with *fault, for an unmatched brace or a column the list does not have.
    bool Parse(const std::string& text, const std::vector<std::string>& columns, std::string* fault);
    // The message for one record, whose fields follow the columns.
    std::string Fill(const std::vector<std::string>& fields) const;

private:
    struct Piece {
        std::string text;   // literal text, when column is kLiteral
        size_t column;
    };
    static constexpr size_t kLiteral = static_cast<size_t>(-1);

    std::vector<Piece> m_pieces;
};

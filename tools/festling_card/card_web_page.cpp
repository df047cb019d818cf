#include "card_web_page.h"

#include <string.h>

#include "message_text.h"
#include "personalise/exe_writer.h"
#include "web_page_data.h"

namespace {

// Where the page holds its message; tools/webpage/make_page.py puts it there
// once and keeps anything else from holding it.
const char kMessageMark[] = "<meta name=\"festling-message\" content=\"";

// The text as an attribute's value: the characters HTML gives a meaning
// escaped, and each line end as a reference, which the parser keeps as it
// is where it would normalise a raw one.
std::string AttributeText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

bool CCardWebPage::Load(std::string* fault)
{
    const std::string page(kWebPage, kWebPageSize);
    const size_t mark = page.find(kMessageMark);
    const size_t end = mark == std::string::npos ? mark : page.find('"', mark + strlen(kMessageMark));
    if (mark == std::string::npos || end == std::string::npos ||
        page.find(kMessageMark, mark + 1) != std::string::npos) {
        *fault = "the web page built into festling-card holds no one place for the message; rebuild festling-card";
        return false;
    }
    m_valueStart = mark + strlen(kMessageMark);
    m_valueEnd = end;
    return true;
}

std::string CCardWebPage::WithMessage(const std::string& message) const
{
    std::string page(kWebPage, m_valueStart);
    page += AttributeText(message);
    page.append(kWebPage + m_valueEnd, kWebPageSize - m_valueEnd);
    return page;
}

bool CCardWebPage::WritePage(CByteSink* sink, void* page)
{
    const std::string& text = *static_cast<const std::string*>(page);
    return sink->Put(text.data(), static_cast<uint32_t>(text.size()));
}

bool CCardWebPage::WriteMessage(const std::string& path, const std::string& text, CPendingReplacements* pending,
                                unsigned tag, FileFault* fault)
{
    std::string kept;
    if (!EncodeWebMessage(text, &kept, &fault->text))
        return false;
    std::string page = WithMessage(kept);
    // A page is no program: a new one takes a plain file's permissions.
    return ReplaceFileWith(path, std::string(), WritePage, &page, pending, tag, fault);
}

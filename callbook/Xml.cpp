/*
 * Finds direct children of an element by exact name and gives their text trimmed; deeper
 * descendants are not searched.
 */
#include "callbook/Xml.h"

namespace zort::callbook {

const XmlElement* XmlElement::child(std::string_view childName) const {
    for (const XmlElement& element : children)
        if (element.name == childName)
            return &element;
    return nullptr;
}

std::string XmlElement::childText(std::string_view childName) const {
    const XmlElement* found = child(childName);
    if (!found)
        return {};
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::string& own = found->text;
    const auto first = own.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    // For " ab " first is 1 and the last is 2, so 2 - 1 + 1 = 2 characters are kept.
    return own.substr(first, own.find_last_not_of(kBlanks) - first + 1);
}

} // namespace zort::callbook

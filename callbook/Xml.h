#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The callbooks' answers as a tree of elements, read by the system's XML
// parser (expat; XmlLite on Windows). Names lose their namespace prefix;
// text is UTF-8. Attributes are not kept: neither service puts data in them.
namespace zort::callbook {

struct XmlElement {
    std::string name;
    std::string text; // the element's own text, its children's not included
    std::vector<XmlElement> children;

    // The first child of that name, or nothing.
    const XmlElement* child(std::string_view childName) const;
    // That child's text without the white space around it; empty when
    // there is no such child.
    std::string childText(std::string_view childName) const;
};

// Bounds on what is read, so that no answer makes the reader work long.
inline constexpr std::size_t kMaxXmlDepth = 16;
inline constexpr std::size_t kMaxXmlElements = 4096;

// The document's root element; nothing when the bytes are not well-formed
// XML, hold a document type declaration (the services send none, and one
// could define entities), or pass the bounds.
std::optional<XmlElement> ParseXml(std::string_view bytes);

} // namespace zort::callbook

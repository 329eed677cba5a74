#include "callbook/Xml.h"

#include <expat.h>

#include <memory>

namespace zort::callbook {

namespace {

struct Builder {
    XML_Parser parser = nullptr;
    std::optional<XmlElement> root;
    std::vector<XmlElement*> open; // the path from the root to the element being read
    std::size_t elements = 0;
    bool refused = false;

    void refuse() {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

std::string LocalName(const XML_Char* name) {
    const std::string_view whole(name);
    const auto colon = whole.rfind(':');
    return std::string(colon == std::string_view::npos ? whole : whole.substr(colon + 1));
}

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char**) {
    auto& b = *static_cast<Builder*>(data);
    if (++b.elements > kMaxXmlElements || b.open.size() >= kMaxXmlDepth) {
        b.refuse();
        return;
    }
    if (b.open.empty()) {
        b.root = XmlElement{LocalName(name), {}, {}};
        b.open.push_back(&*b.root);
        return;
    }
    XmlElement& parent = *b.open.back();
    parent.children.push_back(XmlElement{LocalName(name), {}, {}});
    b.open.push_back(&parent.children.back());
}

void XMLCALL End(void* data, const XML_Char*) {
    auto& b = *static_cast<Builder*>(data);
    if (!b.open.empty())
        b.open.pop_back();
}

void XMLCALL Text(void* data, const XML_Char* text, int length) {
    auto& b = *static_cast<Builder*>(data);
    if (!b.open.empty() && length > 0)
        b.open.back()->text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Builder*>(data)->refuse();
}

} // namespace

std::optional<XmlElement> ParseXml(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    Builder builder;
    builder.parser = parser.get();
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), Start, End);
    XML_SetCharacterDataHandler(parser.get(), Text);
    XML_SetStartDoctypeDeclHandler(parser.get(), Doctype);
    const auto status =
        XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (status != XML_STATUS_OK || builder.refused || !builder.root)
        return std::nullopt;
    return std::move(builder.root);
}

} // namespace zort::callbook

/*
 * Parses XML into a tree of XmlElement with expat, loaded at run time. ParseXml hands a Builder to
 * the parser as user data; Start, End and Text then grow the tree through the Builder's stack of
 * open elements. Doctype, or a bound passed in Start, calls refuse(), which stops the parser. A
 * tree is returned only if the parse succeeded and nothing was refused.
 */
#include "callbook/Xml.h"

#include "support/SharedLibrary.h"

#include <expat.h>

#include <memory>

namespace zort::callbook {

namespace {

// Expat's functions, from the library opened at the first reply: linked,
// it would be loaded at every start of zort-cli.
struct Expat {
    decltype(&XML_ParserCreate) create;
    decltype(&XML_ParserFree) free;
    decltype(&XML_SetUserData) setUserData;
    decltype(&XML_SetElementHandler) setElementHandler;
    decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler;
    decltype(&XML_SetStartDoctypeDeclHandler) setStartDoctypeDeclHandler;
    decltype(&XML_Parse) parse;
    decltype(&XML_StopParser) stop;
};

const Expat* LoadExpat() {
    // Tried once per process; if the library or one function is absent, each later ParseXml
    // returns nothing.
    static const std::optional<Expat> expat = []() -> std::optional<Expat> {
        std::string why;
        const auto library = SharedLibrary::Open("libexpat.so.1", why);
        if (!library)
            return std::nullopt;
        Expat loaded{
            library->function<XML_Parser(const XML_Char*)>("XML_ParserCreate"),
            library->function<void(XML_Parser)>("XML_ParserFree"),
            library->function<void(XML_Parser, void*)>("XML_SetUserData"),
            library->function<void(XML_Parser, XML_StartElementHandler, XML_EndElementHandler)>(
                "XML_SetElementHandler"),
            library->function<void(XML_Parser, XML_CharacterDataHandler)>(
                "XML_SetCharacterDataHandler"),
            library->function<void(XML_Parser, XML_StartDoctypeDeclHandler)>(
                "XML_SetStartDoctypeDeclHandler"),
            library->function<enum XML_Status(XML_Parser, const char*, int, int)>("XML_Parse"),
            library->function<enum XML_Status(XML_Parser, XML_Bool)>("XML_StopParser"),
        };
        if (!loaded.create || !loaded.free || !loaded.setUserData || !loaded.setElementHandler ||
            !loaded.setCharacterDataHandler || !loaded.setStartDoctypeDeclHandler ||
            !loaded.parse || !loaded.stop)
            return std::nullopt;
        return loaded;
    }();
    return expat ? &*expat : nullptr;
}

// What the callbacks share during one parse. open points into root, so a Builder must not be moved
// or copied while parsing.
struct Builder {
    const Expat* api = nullptr;
    XML_Parser parser = nullptr;
    std::optional<XmlElement> root;
    std::vector<XmlElement*> open; // the path from the root to the element being read
    std::size_t elements = 0;
    bool refused = false;

    void refuse() {
        refused = true;
        // XML_FALSE makes the stop final, so XML_Parse reports an error. Expat may still deliver a
        // callback or two after it, which does no harm since the tree is thrown away.
        api->stop(parser, XML_FALSE);
    }
};

// The parser is created without namespace handling, so names arrive with their prefix: "a:grid"
// becomes "grid".
std::string LocalName(const XML_Char* name) {
    const std::string_view whole(name);
    const auto colon = whole.rfind(':');
    return std::string(colon == std::string_view::npos ? whole : whole.substr(colon + 1));
}

void XMLCALL Start(void* data, const XML_Char* name, const XML_Char**) {
    auto& b = *static_cast<Builder*>(data);
    // Element 4096 still passes and the next is refused; with 16 elements open, one more level is
    // refused.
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
    // Growing the vector may move its elements, but no pointer in open is harmed: it holds only
    // ancestors, and earlier siblings were popped at their end tags.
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
    // Expat may hand over one text in several pieces, without terminators, so each is appended by
    // length. The text on both sides of a child joins up: "a<b/>c" gives "ac".
    if (!b.open.empty() && length > 0)
        b.open.back()->text.append(text, static_cast<std::size_t>(length));
}

void XMLCALL Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<Builder*>(data)->refuse();
}

} // namespace

std::optional<XmlElement> ParseXml(std::string_view bytes) {
    const Expat* api = LoadExpat();
    if (!api)
        return std::nullopt;
    // Frees the parser on every return path.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        api->create(nullptr), api->free);
    // XML_Parse takes its length as an int, so a longer input could not be passed whole.
    if (!parser || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return std::nullopt;
    Builder builder;
    builder.api = api;
    builder.parser = parser.get();
    api->setUserData(parser.get(), &builder);
    api->setElementHandler(parser.get(), Start, End);
    api->setCharacterDataHandler(parser.get(), Text);
    api->setStartDoctypeDeclHandler(parser.get(), Doctype);
    // XML_TRUE marks this as the last piece, so a document cut short is an error rather than a
    // wait for more.
    const auto status =
        api->parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (status != XML_STATUS_OK || builder.refused || !builder.root)
        return std::nullopt;
    // A member is not moved by a plain return; without std::move the whole tree would be copied.
    return std::move(builder.root);
}

} // namespace zort::callbook

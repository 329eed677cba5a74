/*
 * Parses XML into a tree of XmlElement with XmlLite, a pull reader. ParseXml wraps the bytes in a
 * memory stream, then asks the reader for one node after another, keeping the path of open
 * elements as a stack of pointers into the tree. Passing a bound, meeting a document type or a
 * read error gives nothing instead of a partial tree.
 */
#include "callbook/Xml.h"

#include "callbook/WindowsText.h"

// windows.h first: the other system headers build on it.
#include <windows.h>

#include <shlwapi.h>
#include <xmllite.h>

namespace zort::callbook {

namespace {

// Releases the interface on every return path; being declared later, reader goes before stream.
template <typename T> struct Com {
    T* p = nullptr;
    ~Com() {
        if (p)
            p->Release();
    }
};

using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite comes with every Windows since XP SP3; it is loaded by name, as
// MinGW has no import library for it.
CreateReader ReaderMaker() {
    // The module is never freed, so the function pointer stays valid. The search is limited to the
    // system directory.
    static const CreateReader make = [] {
        HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<CreateReader>(
                            reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")))
                      : nullptr;
    }();
    return make;
}

} // namespace

std::optional<XmlElement> ParseXml(std::string_view bytes) {
    const CreateReader make = ReaderMaker();
    if (!make || bytes.size() > 0x7fffffff)
        return std::nullopt;
    Com<IStream> stream;
    stream.p = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<UINT>(bytes.size()));
    Com<IXmlReader> reader;
    if (!stream.p ||
        FAILED(make(__uuidof(IXmlReader), reinterpret_cast<void**>(&reader.p), nullptr)))
        return std::nullopt;
    reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    reader.p->SetProperty(XmlReaderProperty_MaxElementDepth, kMaxXmlDepth);
    if (FAILED(reader.p->SetInput(stream.p)))
        return std::nullopt;

    std::optional<XmlElement> root;
    std::vector<XmlElement*> open;
    std::size_t elements = 0;
    XmlNodeType type{};
    HRESULT read = S_OK;
    // S_OK brings a node, S_FALSE means the end of input, and a failure code means bad XML; the
    // test after the loop tells the last two apart.
    while ((read = reader.p->Read(&type)) == S_OK) {
        const wchar_t* text = nullptr;
        UINT length = 0;
        switch (type) {
        case XmlNodeType_Element: {
            if (++elements > kMaxXmlElements || open.size() >= kMaxXmlDepth)
                return std::nullopt;
            reader.p->GetLocalName(&text, &length);
            // The name is copied at once, as the reader's buffer holds only until it moves on.
            XmlElement element{Utf8({text, length}), {}, {}};
            XmlElement* added = nullptr;
            if (open.empty()) {
                if (root)
                    return std::nullopt;
                root = std::move(element);
                added = &*root;
            } else {
                open.back()->children.push_back(std::move(element));
                // The pointer is taken after the push, since the element now lives in the vector.
                // Growth there moves only closed siblings, which open no longer points to.
                added = &open.back()->children.back();
            }
            // An element like <grid/> brings no end node; if pushed, it would stay open and
            // swallow the siblings after it.
            if (!reader.p->IsEmptyElement())
                open.push_back(added);
            break;
        }
        case XmlNodeType_EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        // White space may come as nodes of its own; childText trims it at the ends.
        case XmlNodeType_Whitespace:
            if (!open.empty() && SUCCEEDED(reader.p->GetValue(&text, &length)))
                open.back()->text += Utf8({text, length});
            break;
        case XmlNodeType_DocumentType:
            return std::nullopt;
        default:
            break;
        }
    }
    if (read != S_FALSE || !root)
        return std::nullopt;
    return root;
}

} // namespace zort::callbook

#pragma once
// Parsed XML documents with slash-path selection ("MoreGames/Android/Game"), for text that
// comes from outside. Parsing refuses what a hostile document could use against us: more
// than `maxBytes` of text, elements nested deeper than `maxDepth`, and any document type
// declaration (no DTD is processed and no entity but the five predefined ones exists).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class XmlNode {
public:
    XmlNode() = default;
    explicit operator bool() const { return node_ != nullptr; }
    /// Element name (case-sensitive), empty for an absent node.
    std::string name() const;
    /// The first child element of that name; absent when there is none.
    XmlNode Child(std::string_view name) const;
    /// Child elements of that name, in document order.
    std::vector<XmlNode> Children(std::string_view name) const;
    /// Every piece of text inside the element, concatenated in document order, unchanged.
    std::string InnerText() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const void> doc, void* node) : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const void> doc_;  // keeps the document alive
    void* node_ = nullptr;             // the library's node (opaque here)
};

class XmlDocument {
public:
    struct Limits {
        std::size_t maxBytes = 512 * 1024;  ///< Longer text is refused unparsed.
        int maxDepth = 32;                  ///< Element nesting allowed below the document.
    };

    XmlDocument() = default;
    /// Parses `text`; on refusal returns an empty document and says why in `error`.
    static XmlDocument Parse(std::string_view text, std::string& error, Limits limits);
    static XmlDocument Parse(std::string_view text, std::string& error) { return Parse(text, error, Limits{}); }

    explicit operator bool() const { return doc_ != nullptr; }
    /// Elements at a slash path from the document node, in document order: with
    /// "A/B/C", every C under every B under the root element A.
    std::vector<XmlNode> Select(std::string_view path) const;
    /// The first of Select(path), or an absent node.
    XmlNode SelectFirst(std::string_view path) const;

private:
    std::shared_ptr<void> doc_;
};

}  // namespace vk

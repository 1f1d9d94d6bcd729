// XML on pugixml, with the outside-input limits checked before and after parsing.
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>  // Required for: xml_document, xml_node [parsing and walking]

#include <utility>

namespace vk {
namespace {

// Rebuilds a pugixml handle from the opaque pointer an XmlNode stores. The handle owns nothing, so
// the caller must hold the document alive while using it.
pugi::xml_node NodeOf(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

// Deepest element nesting, walked without recursion (a hostile document must not blow the stack).
int Depth(const pugi::xml_node& root, int limit) {
    // Each entry pairs a node with its depth. The document itself counts as 0, so the root element
    // is at 1 and A/B/C nesting gives 3.
    std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
    int deepest = 0;
    while (!stack.empty()) {
        auto [n, d] = stack.back();
        stack.pop_back();
        if (d > deepest) deepest = d;
        // Gives up at the first node past the limit, so the result is then limit + 1 and not the
        // true depth; the caller only compares it with the limit.
        if (deepest > limit) return deepest;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) stack.push_back({c, d + 1});
    }
    return deepest;
}

// Empty parts are dropped, so "/A//B/" yields A and B. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop
        // would never end.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

}  // namespace

std::string XmlNode::name() const { return node_ ? NodeOf(node_).name() : ""; }

XmlNode XmlNode::Child(std::string_view name) const {
    if (!node_) return {};
    // Only direct children are compared, and the node returned shares doc_, so it stays valid
    // after its parent XmlNode is gone.
    for (pugi::xml_node c = NodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return XmlNode(doc_, c.internal_object());
    return {};
}

std::vector<XmlNode> XmlNode::Children(std::string_view name) const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (pugi::xml_node c = NodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) out.push_back(XmlNode(doc_, c.internal_object()));
    return out;
}

std::string XmlNode::InnerText() const {
    std::string out;
    if (!node_) return out;
    // Depth-first, document order, without recursion.
    std::vector<pugi::xml_node> stack{NodeOf(node_)};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        std::vector<pugi::xml_node> kids;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) kids.push_back(c);
        // Pushed in reverse so that the first child is popped first: <a>x<b>y</b>z</a> gives
        // "xyz".
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

XmlDocument XmlDocument::Parse(std::string_view text, std::string& error, Limits limits) {
    error.clear();
    // Checked before parsing, so oversized text costs no parse; exactly maxBytes is still
    // accepted.
    if (text.size() > limits.maxBytes) {
        error = "XML: the document has " + std::to_string(text.size()) + " bytes; at most " +
                std::to_string(limits.maxBytes) + " are read";
        return {};
    }
    auto doc = std::make_shared<pugi::xml_document>();
    // parse_doctype keeps a DOCTYPE as a node so it can be refused below; pugixml never
    // expands entities beyond the predefined and numeric ones.
    unsigned options = pugi::parse_default | pugi::parse_doctype;
    // load_buffer parses a private copy, so the nodes do not depend on `text` after this call.
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), options);
    if (!r) {
        error = std::string("XML: not well-formed: ") + r.description() + " at byte " + std::to_string(r.offset);
        return {};
    }
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_doctype) {
            error = "XML: a document type declaration is not accepted (no DTD or entities are processed)";
            return {};
        }
    // With maxDepth 32, a chain of 32 nested elements passes and a 33rd is refused.
    if (Depth(*doc, limits.maxDepth) > limits.maxDepth) {
        error = "XML: elements are nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return {};
    }
    XmlDocument d;
    // The shared_ptr<void> keeps the deleter made for pugi::xml_document, so the right destructor
    // still runs.
    d.doc_ = std::move(doc);
    return d;
}

// Works level by level: `level` holds the matches for the path so far, and each further part
// replaces it with their matching children. An empty document or path selects nothing.
std::vector<XmlNode> XmlDocument::Select(std::string_view path) const {
    std::vector<XmlNode> out;
    if (!doc_) return out;
    auto parts = SplitPath(path);
    if (parts.empty()) return out;
    auto* doc = static_cast<pugi::xml_document*>(doc_.get());
    std::vector<pugi::xml_node> level;
    // The first part must name the root element itself, not a child of it.
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && parts[0] == c.name()) level.push_back(c);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<pugi::xml_node> next;
        for (auto& n : level)
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element && parts[i] == c.name()) next.push_back(c);
        // Parents are expanded in order, which keeps document order; once a level is empty, the
        // later ones stay empty too.
        level = std::move(next);
    }
    for (auto& n : level) out.push_back(XmlNode(doc_, n.internal_object()));
    return out;
}

XmlNode XmlDocument::SelectFirst(std::string_view path) const {
    auto all = Select(path);
    return all.empty() ? XmlNode() : all.front();
}

}  // namespace vk

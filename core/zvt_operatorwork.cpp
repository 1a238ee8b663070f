#include "core/zvt_operatorwork.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace {

bool all_digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether one of the attributes is the one of that name on the element at
// the end of the path.
bool names_one_of(const std::vector<zvt_operatorwork::t_attribute>& attributes,
                  const std::vector<std::string>& path, const std::string& name) {
    return std::any_of(
        attributes.begin(), attributes.end(), [&](const zvt_operatorwork::t_attribute& attribute) {
            return attribute.name == name && attribute.elements.size() <= path.size() &&
                   std::equal(attribute.elements.rbegin(), attribute.elements.rend(), path.rbegin());
        });
}

} // namespace

class zvt_operatorwork::t_walk {
public:
    explicit t_walk(const zvt_operatorwork& work) : work(work) {}

    bool same_node(const TiXmlNode& one, const TiXmlNode& other) {
        if (one.Type() != other.Type())
            return false;
        if (const TiXmlElement* element = one.ToElement())
            return same_element(*element, *other.ToElement());
        if (const TiXmlText* text = one.ToText())
            return text->ValueStr() == other.ValueStr() && text->CDATA() == other.ToText()->CDATA();
        if (const TiXmlDeclaration* declaration = one.ToDeclaration()) {
            const TiXmlDeclaration& match = *other.ToDeclaration();
            return std::string(declaration->Version()) == match.Version() &&
                   std::string(declaration->Encoding()) == match.Encoding() &&
                   std::string(declaration->Standalone()) == match.Standalone();
        }
        // A document's value is the name of its file, which is no content.
        return (one.ToDocument() || one.ValueStr() == other.ValueStr()) && same_children(one, other);
    }

private:
    bool same_children(const TiXmlNode& one, const TiXmlNode& other) {
        const TiXmlNode* a = one.FirstChild();
        const TiXmlNode* b = other.FirstChild();
        for (; a && b; a = a->NextSibling(), b = b->NextSibling())
            if (!same_node(*a, *b))
                return false;
        return !a && !b;
    }

    bool same_element(const TiXmlElement& one, const TiXmlElement& other) {
        if (one.ValueStr() != other.ValueStr())
            return false;
        path.push_back(one.ValueStr());
        const bool same = same_attributes(one, other) && same_children(one, other);
        path.pop_back();
        return same;
    }

    bool same_attributes(const TiXmlElement& one, const TiXmlElement& other) {
        const TiXmlAttribute* a = kept(one.FirstAttribute());
        const TiXmlAttribute* b = kept(other.FirstAttribute());
        for (; a && b; a = kept(a->Next()), b = kept(b->Next())) {
            if (a->NameTStr() != b->NameTStr())
                return false;
            const bool same = names_one_of(work.links, path, a->NameTStr())
                                  ? same_link(a->ValueStr(), b->ValueStr())
                                  : a->ValueStr() == b->ValueStr();
            if (!same)
                return false;
        }
        return !a && !b;
    }

    // The attribute or the first after it that is not left out.
    const TiXmlAttribute* kept(const TiXmlAttribute* attribute) const {
        while (attribute && names_one_of(work.left_out, path, attribute->NameTStr()))
            attribute = attribute->Next();
        return attribute;
    }

    // Each side numbers its ids in the order it meets them: the links are
    // the same when every id met comes with the same number on both.
    bool same_link(const std::string& one, const std::string& other) {
        if (!all_digits(one) || !all_digits(other))
            return one == other;
        const std::size_t first = met[0].emplace(one, met[0].size()).first->second;
        const std::size_t second = met[1].emplace(other, met[1].size()).first->second;
        return first == second;
    }

    const zvt_operatorwork& work;
    std::vector<std::string> path;
    std::map<std::string, std::size_t> met[2];
};

zvt_operatorwork& zvt_operatorwork::leave_out(std::vector<std::string> elements, std::string name) {
    left_out.push_back({std::move(elements), std::move(name)});
    return *this;
}

zvt_operatorwork& zvt_operatorwork::link(std::vector<std::string> elements, std::string name) {
    links.push_back({std::move(elements), std::move(name)});
    return *this;
}

zvt_operatorwork& zvt_operatorwork::add(const zvt_operatorwork& other) {
    left_out.insert(left_out.end(), other.left_out.begin(), other.left_out.end());
    links.insert(links.end(), other.links.begin(), other.links.end());
    return *this;
}

bool zvt_operatorwork::same(const TiXmlNode& one, const TiXmlNode& other) const {
    return t_walk(*this).same_node(one, other);
}

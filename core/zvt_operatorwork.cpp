/*
 * Decides whether two TinyXML trees hold the same operator work by walking them side by side and
 * applying the attribute rules a document kind registers. The builder methods append rules through
 * add_rule and return the object, so a kind can chain its calls. same makes a fresh t_walk for
 * each comparison. The walk keeps the element path and the ids met on either side, so nothing
 * carries over from one comparison to the next. rule_for matches each rule's element names against
 * the innermost end of that path, and the first match wins.
 */
#include "core/zvt_operatorwork.h"

#include "core/zvt_numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>

namespace {

// Empty text counts as not all digits, so an empty id in same_link is compared as plain text.
bool all_digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Identical texts match without being parsed, so two equal non-numbers pass. Otherwise both must
// parse as whole numbers: "10.0004" and "10" with tolerance 0.001 differ by 0.0004 and match,
// while "abc" against "abd" fails. A NaN difference fails the <= test.
bool near_enough(const std::string& one, const std::string& other, double tolerance) {
    if (one == other)
        return true;
    const std::optional<double> a = zvt_numbertext::to_double_whole(one);
    const std::optional<double> b = zvt_numbertext::to_double_whole(other);
    return a && b && std::fabs(*a - *b) <= tolerance;
}

} // namespace

class zvt_operatorwork::t_walk {
public:
    explicit t_walk(const zvt_operatorwork& work) : work(work) {}

    // The types are compared first, so other's ToElement, ToText or ToDeclaration below cannot be
    // null for the branch taken. Comments and other remaining node kinds fall to the last line,
    // compared by value and then by children.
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
    // The loop stops as soon as either sibling list ends, so a longer list on one side leaves a
    // non-null pointer and the result is false.
    bool same_children(const TiXmlNode& one, const TiXmlNode& other) {
        const TiXmlNode* a = one.FirstChild();
        const TiXmlNode* b = other.FirstChild();
        for (; a && b; a = a->NextSibling(), b = b->NextSibling())
            if (!same_node(*a, *b))
                return false;
        return !a && !b;
    }

    // The name is pushed before the attributes and children are checked, so rule_for sees this
    // element innermost, and it is popped afterwards so that siblings see only their parent's
    // path.
    bool same_element(const TiXmlElement& one, const TiXmlElement& other) {
        if (one.ValueStr() != other.ValueStr())
            return false;
        path.push_back(one.ValueStr());
        const bool same = same_attributes(one, other) && same_children(one, other);
        path.pop_back();
        return same;
    }

    // kept skips left-out attributes on both sides independently, so such an attribute may exist
    // on one side only. The remaining attributes must still come in the same order.
    bool same_attributes(const TiXmlElement& one, const TiXmlElement& other) {
        const TiXmlAttribute* a = kept(one.FirstAttribute());
        const TiXmlAttribute* b = kept(other.FirstAttribute());
        for (; a && b; a = kept(a->Next()), b = kept(b->Next()))
            if (a->NameTStr() != b->NameTStr() || !same_value(a->NameTStr(), a->ValueStr(), b->ValueStr()))
                return false;
        return !a && !b;
    }

    // With no rule the texts must be equal. A meaning rule compares what its function returns for
    // each value, so two positions that map to the same text count as equal.
    bool same_value(const std::string& name, const std::string& one, const std::string& other) {
        const t_rule* rule = work.rule_for(path, name);
        if (!rule)
            return one == other;
        if (rule->kind == t_kind::link)
            return same_link(one, other);
        if (rule->kind == t_kind::near)
            return near_enough(one, other, rule->tolerance);
        return rule->meaning(one) == rule->meaning(other);
    }

    // The attribute or the first after it that is not left out.
    const TiXmlAttribute* kept(const TiXmlAttribute* attribute) const {
        for (; attribute; attribute = attribute->Next()) {
            const t_rule* rule = work.rule_for(path, attribute->NameTStr());
            if (!rule || rule->kind != t_kind::left_out)
                break;
        }
        return attribute;
    }

    // Each side numbers its ids in the order it meets them: the links are
    // the same when every id met comes with the same number on both.
    bool same_link(const std::string& one, const std::string& other) {
        if (!all_digits(one) || !all_digits(other))
            return one == other;
        // emplace leaves an id that was already met with its first number. For example, one side
        // meeting "12", "12", "7" numbers them 0, 0, 1, and the other side meeting "40", "40", "3"
        // also gives 0, 0, 1, so they match. Had the other side met "40", "3" instead, the second
        // link would give 1 against 0. The numbering is shared by every link attribute in the
        // walk, whatever its name.
        const std::size_t first = met[0].emplace(one, met[0].size()).first->second;
        const std::size_t second = met[1].emplace(other, met[1].size()).first->second;
        return first == second;
    }

    const zvt_operatorwork& work;
    std::vector<std::string> path;
    std::map<std::string, std::size_t> met[2];
};

// Rules are appended in call order, and rule_for takes the first that matches, so an earlier call
// wins over a later one naming the same attribute.
zvt_operatorwork& zvt_operatorwork::leave_out(std::vector<std::string> elements, std::string name) {
    return add_rule({t_kind::left_out, std::move(elements), std::move(name), nullptr});
}

zvt_operatorwork& zvt_operatorwork::link(std::vector<std::string> elements, std::string name) {
    return add_rule({t_kind::link, std::move(elements), std::move(name), nullptr});
}

zvt_operatorwork& zvt_operatorwork::compare_as(std::vector<std::string> elements, std::string name,
                                               t_meaning meaning) {
    return add_rule({t_kind::meaning, std::move(elements), std::move(name), std::move(meaning)});
}

zvt_operatorwork& zvt_operatorwork::near(std::vector<std::string> elements, std::string name,
                                         double tolerance) {
    // Only near carries a tolerance; the other kinds keep the default of 0.
    return add_rule({t_kind::near, std::move(elements), std::move(name), nullptr, tolerance});
}

zvt_operatorwork& zvt_operatorwork::add_rule(t_rule rule) {
    rules.push_back(std::move(rule));
    return *this;
}

// The rule's element names are compared from the innermost outward against the end of the path.
// {"slider_pos", "Slider"} matches the path {"doc", "slider_pos", "Slider"} but not {"Slider"},
// which fails the size check. An empty element list matches every element.
const zvt_operatorwork::t_rule* zvt_operatorwork::rule_for(const std::vector<std::string>& path,
                                                           const std::string& name) const {
    for (const t_rule& rule : rules)
        if (rule.name == name && rule.elements.size() <= path.size() &&
            std::equal(rule.elements.rbegin(), rule.elements.rend(), path.rbegin()))
            return &rule;
    return nullptr;
}

// Each call gets its own walk, so link numbering starts empty and this method stays const.
bool zvt_operatorwork::same(const TiXmlNode& one, const TiXmlNode& other) const {
    return t_walk(*this).same_node(one, other);
}

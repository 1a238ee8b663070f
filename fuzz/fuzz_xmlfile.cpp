// The one reader and writer of every XML document: whatever bytes a file
// holds, reading them never recurses past the nesting limit, and a document
// read has a root element and is written as UTF-8 that reads back to a
// document written the same; bytes refused are told why, and empty only when
// there are none.
// The saves of the bank and the set keep the generation before, each by its
// own rules of what is the operator's work: saved over a file that differs
// from the document only in what no operator made (play positions, widget
// ids numbered anew, a Mode value moved within its mode, the file's layout)
// they keep no copy, and over one in which a piece of work differs, they do.
// What is no work is told here on its own, so the rules the saves go by are
// checked against it.
#include "zvt_fuzzsupport.h"

#include "clips/zvt_preloadclip.h"
#include "composition/zvt_patch.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_operatorwork.h"
#include "core/zvt_xmlfile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Walked without recursion: the depth is what is being checked.
int element_depth(const TiXmlDocument& document) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> open{{&document, 0}};
    while (!open.empty()) {
        auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement())
            open.emplace_back(child, depth + 1);
    }
    return deepest;
}

// What an attribute of a bank or a set holds: the operator's work, a play
// position, the id of a widget (which links the elements that name it) or
// the Mode slider's value.
enum class t_part { work, position, link, mode };

bool ends_with(const std::vector<std::string>& path, std::initializer_list<const char*> names) {
    return names.size() <= path.size() && std::equal(names.begin(), names.end(), path.end() - names.size());
}

t_part part_of(const std::vector<std::string>& path, const std::string& name) {
    if ((name == "currentFrame" && ends_with(path, {"Clip"})) ||
        (name == "value" && ends_with(path, {"Clip", "slider_pos", "Slider"})))
        return t_part::position;
    if (name == "value" && ends_with(path, {"Clip", "slider_mode", "Slider"}))
        return t_part::mode;
    if ((name == "id" && ends_with(path, {"InnerWidget"})) ||
        ((name == "from_id" || name == "to_id") && ends_with(path, {"Route"})) ||
        (name == "clipid" && ends_with(path, {"Layer"})))
        return t_part::link;
    return t_part::work;
}

// Every element in document order, with the names of it and its parents.
void each_element(TiXmlNode& node, std::vector<std::string>& path,
                  const std::function<void(TiXmlElement&, const std::vector<std::string>&)>& visit) {
    for (TiXmlElement* child = node.FirstChildElement(); child; child = child->NextSiblingElement()) {
        path.push_back(child->ValueStr());
        visit(*child, path);
        each_element(*child, path, visit);
        path.pop_back();
    }
}

void each_attribute(TiXmlDocument& document, const std::function<void(TiXmlAttribute&, t_part)>& visit) {
    std::vector<std::string> path;
    each_element(document, path, [&](TiXmlElement& element, const std::vector<std::string>& names) {
        for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
            visit(*attribute, part_of(names, attribute->NameTStr()));
    });
}

// A widget id is a number: the program writes it with leading zeros and
// reads it without, so "3" and "000003" name one widget, while the saves
// compare ids as written. Ids are changed here only in ways that hold for
// both readings.
bool all_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string number_of(const std::string& id) {
    const std::size_t first = std::min(id.find_first_not_of('0'), id.size() - 1);
    return id.substr(first);
}

// Another id for each, one to one as written and as numbers.
std::string renumbered(const std::string& id) {
    const std::string number = number_of(id);
    return id.substr(0, id.size() - number.size()) + "7" + number;
}

// Which of the Mode slider's seven positions a value plays, the nearest;
// none for a value that is not a plain number within the slider's range.
std::optional<int> mode_of(const std::string& value) {
    const std::optional<double> number = zvt_numbertext::to_double_whole(value);
    if (!number || !(*number >= 0.0 && *number <= 1.0))
        return std::nullopt;
    return int(std::lround(*number * 6.0));
}

std::string value_of_mode(double mode) {
    return zvt_numbertext::from_double(mode / 6.0);
}

// Play positions moved, ids numbered anew, Mode values moved within their
// mode: all that changes while the program runs, without the operator.
void change_what_no_operator_made(TiXmlDocument& document) {
    each_attribute(document, [](TiXmlAttribute& attribute, t_part part) {
        const std::string value = attribute.ValueStr();
        if (part == t_part::position)
            attribute.SetValue(value + "1");
        else if (part == t_part::link && all_digits(value))
            attribute.SetValue(renumbered(value));
        else if (const std::optional<int> mode = part == t_part::mode ? mode_of(value) : std::nullopt)
            attribute.SetValue(value_of_mode(*mode + (*mode < 6 ? 0.25 : -0.25)));
    });
}

// The ways to change one piece of the operator's work in the document, in
// document order: an element renamed, given an attribute or taken out; an
// attribute's value changed or the attribute taken out; a text changed.
// An id is changed so that the widgets it links differ: one of several of
// the same to a new one, or any to that of another widget.
std::vector<std::function<void()>> work_changes(TiXmlDocument& document) {
    std::map<std::string, int> written;
    std::vector<std::string> numbers;
    std::size_t longest = 0;
    each_attribute(document, [&](TiXmlAttribute& attribute, t_part part) {
        if (part != t_part::link || !all_digits(attribute.ValueStr()))
            return;
        ++written[attribute.ValueStr()];
        numbers.push_back(attribute.ValueStr());
        longest = std::max(longest, attribute.ValueStr().size());
    });
    const std::string new_id(longest + 1, '9');
    const auto another_widget = [&](const std::string& id) -> std::optional<std::string> {
        for (const std::string& other : numbers)
            if (number_of(other) != number_of(id))
                return other;
        return std::nullopt;
    };

    std::vector<std::function<void()>> changes;
    const auto change_attribute = [&](TiXmlElement& element, TiXmlAttribute& attribute, t_part part) {
        const std::string value = attribute.ValueStr();
        changes.push_back([&element, name = attribute.NameTStr()] { element.RemoveAttribute(name); });
        if (part == t_part::work || (part == t_part::link && !all_digits(value)))
            changes.push_back([&attribute, value] { attribute.SetValue(value + "x"); });
        else if (part == t_part::link && written[value] > 1)
            changes.push_back([&attribute, new_id] { attribute.SetValue(new_id); });
        else if (const std::optional<std::string> other =
                     part == t_part::link ? another_widget(value) : std::nullopt)
            changes.push_back([&attribute, id = *other] { attribute.SetValue(id); });
        else if (const std::optional<int> mode = part == t_part::mode ? mode_of(value) : std::nullopt)
            changes.push_back(
                [&attribute, mode = *mode] { attribute.SetValue(value_of_mode((mode + 3) % 7)); });
        // Text that reads as no number stays none with more of it.
        else if (part == t_part::mode && !zvt_numbertext::to_double(value.c_str()))
            changes.push_back([&attribute, value] { attribute.SetValue(value + "x"); });
    };
    std::vector<std::string> path;
    each_element(document, path, [&](TiXmlElement& element, const std::vector<std::string>& names) {
        changes.push_back([&element] { element.SetValue(element.ValueStr() + "x"); });
        std::string added = "added";
        while (element.Attribute(added.c_str()))
            added += "x";
        changes.push_back([&element, added] { element.SetAttribute(added, "1"); });
        if (element.Parent() != element.GetDocument())
            changes.push_back([&element] { element.Parent()->RemoveChild(&element); });
        for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
            const t_part part = part_of(names, attribute->NameTStr());
            if (part != t_part::position)
                change_attribute(element, *attribute, part);
        }
        for (TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
            if (TiXmlText* text = child->ToText())
                changes.push_back([text] { text->SetValue(text->ValueStr() + "x"); });
    });
    return changes;
}

// The document's bytes as the program writes them, and laid out otherwise
// where the library's printing reads back as the same document: on one
// line, and indented by tabs with CR LF line ends.
std::vector<std::string> layouts(const TiXmlDocument& document) {
    std::vector<std::string> laid_out{zvt_xmlfile::print(document)};
    TiXmlPrinter one_line;
    one_line.SetStreamPrinting();
    TiXmlPrinter tabbed;
    tabbed.SetIndent("\t");
    tabbed.SetLineBreak("\r\n");
    for (TiXmlPrinter* printer : {&one_line, &tabbed}) {
        document.Accept(printer);
        TiXmlDocument read;
        wxString error;
        if (zvt_xmlfile::parse(printer->Str(), read, error) && zvt_xmlfile::print(read) == laid_out.front())
            laid_out.emplace_back(printer->Str());
    }
    return laid_out;
}

// Whether a save of the document that keeps the generation before, over a
// file holding the bytes, keeps them.
bool keeps_previous(const std::string& previous, const TiXmlDocument& document,
                    const zvt_operatorwork& work) {
    static const std::string path = zvt_fuzz::scratch("kept.xml");
    static const std::string copy = path + zvt_xmlfile::backup_suffix;
    std::remove(copy.c_str());
    zvt_fuzz::write_file(path, previous);
    wxString error;
    zvt_fuzz::require(zvt_xmlfile::save(wxString::FromUTF8(path), document, error,
                                        zvt_xmlfile::previous_file::kept, zvt_xmlfile::largest_document,
                                        work),
                      "a document read saves", error.utf8_string());
    return zvt_fuzz::file_exists(copy);
}

// Enough to reach every kind of change in small documents; larger ones
// have a share of theirs tried, from a place the input picks.
const std::size_t most_changes = 12;

void check_kept_generations(const TiXmlDocument& document, std::size_t pick) {
    static const std::vector<std::pair<std::string, zvt_operatorwork>> kinds = {
        {"the bank", zvt_preloadclip::description_work()}, {"the set", zvt_patch::saved_work()}};
    const std::vector<std::string> previous = layouts(document);
    TiXmlDocument unchanged(document);
    change_what_no_operator_made(unchanged);
    std::vector<TiXmlDocument> changed;
    TiXmlDocument counted(document);
    const std::size_t count = work_changes(counted).size();
    const std::size_t step = count / most_changes + 1;
    for (std::size_t at = pick % step; at < count; at += step) {
        TiXmlDocument one(document);
        work_changes(one)[at]();
        change_what_no_operator_made(one);
        changed.push_back(std::move(one));
    }
    for (const auto& [kind, work] : kinds) {
        for (const std::string& bytes : previous)
            zvt_fuzz::require(!keeps_previous(bytes, unchanged, work),
                              "a save over what differs only in what no operator made keeps no copy",
                              kind + " over:\n" + bytes + "\n---\n" + zvt_xmlfile::print(unchanged));
        for (std::size_t i = 0; i < changed.size(); ++i) {
            const std::string& bytes = previous[i % previous.size()];
            zvt_fuzz::require(keeps_previous(bytes, changed[i], work),
                              "a save over what differs in a piece of work keeps the copy",
                              kind + " over:\n" + bytes + "\n---\n" + zvt_xmlfile::print(changed[i]));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TiXmlDocument document;
    wxString error;
    if (!zvt_xmlfile::parse(zvt_fuzz::text_of(data, size), document, error)) {
        zvt_fuzz::require(!error.empty() && (error == "it is empty") == (size == 0),
                          "a refused document is told why, and told empty only when it holds no byte",
                          error.utf8_string());
        return 0;
    }
    zvt_fuzz::require(document.RootElement() != nullptr, "a document read has a root element");
    zvt_fuzz::require(element_depth(document) <= zvt_xmlfile::max_depth,
                      "a document read nests within the limit");
    const std::string written = zvt_xmlfile::print(document);
    zvt_fuzz::require(zvt_fuzz::valid_utf8(written), "a document is written as UTF-8", written);
    TiXmlDocument again;
    zvt_fuzz::require(zvt_xmlfile::parse(written, again, error), "a written document reads back",
                      written + "\n" + error.utf8_string());
    const std::string written_again = zvt_xmlfile::print(again);
    zvt_fuzz::require(written_again == written, "a written document reads back to the same document",
                      written + "---\n" + written_again);
    check_kept_generations(again, size);
    return 0;
}

#pragma once
// What of a document is the operator's work, for the saves that keep the
// generation before (zvt_xmlfile::save with previous_file::kept): those
// written at every exit must not push the operator's last real change out
// of the kept copy only because the run went by. Every element, text and
// attribute is the operator's work but for what a kind of document says:
//
// - Attributes that change without any action of the operator, such as a
//   clip's play position, are left out.
// - Attributes that hold the id of a widget (digits, given anew in each
//   run) link elements within the document: their values may differ, the
//   links they make may not. Two documents hold the same links when one
//   id of the one stands wherever one id of the other stands. A value that
//   is not all digits (a widget's name) names something outside the
//   document and is compared as it is.
// - Attributes whose values mean the same over a range, which the program
//   moves within it by itself (a mode slider snapped onto its mode when the
//   clip plays), are compared by what they mean.
// - Attributes holding numbers that the program works out again by itself
//   and writes rounded (coordinates carried from one size to another and
//   back) are the same within a tolerance far finer than any setting of the
//   operator's. A value that is no number is compared as it is.
//
// An attribute is told by its name and the names of its element and that
// element's parents, innermost last: {"slider_pos", "Slider"} "value" is
// the value of a Slider within a slider_pos, {"Clip"} "currentFrame" that
// of a Clip anywhere. The first rule that names an attribute holds.

#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

class zvt_operatorwork {
public:
    using t_meaning = std::function<std::string(const std::string& value)>;

    zvt_operatorwork& leave_out(std::vector<std::string> elements, std::string name);
    zvt_operatorwork& link(std::vector<std::string> elements, std::string name);
    zvt_operatorwork& compare_as(std::vector<std::string> elements, std::string name, t_meaning meaning);
    zvt_operatorwork& near(std::vector<std::string> elements, std::string name, double tolerance);

    // Whether the two documents hold the same work: the same nodes in the
    // same order, the same attributes in the same order, apart from those
    // left out, with the same values, links as links.
    bool same(const TiXmlNode& one, const TiXmlNode& other) const;

private:
    enum class t_kind { left_out, link, meaning, near };
    struct t_rule {
        t_kind kind;
        std::vector<std::string> elements;
        std::string name;
        t_meaning meaning;
        double tolerance = 0.0;
    };
    // One comparison, with the ids met so far on either side.
    class t_walk;

    zvt_operatorwork& add_rule(t_rule rule);
    // The rule for the attribute of that name on the element at the end of
    // the path; null when it is plain work.
    const t_rule* rule_for(const std::vector<std::string>& path, const std::string& name) const;

    std::vector<t_rule> rules;
};

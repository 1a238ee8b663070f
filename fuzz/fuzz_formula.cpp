// Route formulas and conditional callbacks, as documents, remote control and
// the operator type them. The input's first line is a route formula, the
// rest a condition's two sides and its comparison. A route keeps a formula
// that compiles and falls back to the default otherwise, hands on only
// values within 0..1, and its formula comes back whole from a saved state;
// a conditional callback fires exactly when its two sides evaluate and
// compare true.
#include <muParser.h>

#include "zvt_fuzzsupport.h"

#include "core/zvt_globals.h"
#include "core/zvt_xmlfile.h"
#include "tests/support/zvt_registryscope.h"
#include "widgets/zvt_route.h"

#include <tinyxml.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

const char* const default_formula = "1.0 * x";
const char* const comparisons[] = {"==", ">=", "<=", "<", ">"};
constexpr double equal_within = 0.00001;

class counting_widget : public zvt_widget {
public:
    zvt_wtype get_type() const override { return WT_SLIDER; }
    void on_command(t_command) override { ++commands; }
    int commands = 0;
};

// The side of a condition: a line without the comparison characters, so the
// condition splits where the comparison was put.
wxString side_of(std::string text) {
    for (char& c : text)
        if (c == '<' || c == '>' || c == '=' || c == '\n' || c == '\r')
            c = ' ';
    return wxString::FromUTF8(text);
}

std::optional<double> evaluate(const wxString& side, double& value, double& millis) {
    mu::Parser parser;
    parser.DefineVar("value", &value);
    parser.DefineVar("millis", &millis);
    try {
        parser.SetExpr(side.ToStdString());
        return parser.Eval();
    } catch (mu::Parser::exception_type&) {
        return std::nullopt;
    }
}

bool holds(const std::string& comparison, double l, double r) {
    const bool equal = std::fabs(l - r) < equal_within;
    if (comparison == "==")
        return equal;
    if (comparison == ">=")
        return equal || l > r;
    if (comparison == "<=")
        return equal || l < r;
    return comparison == "<" ? l < r : l > r;
}

// A document holds no control character but tab, line feed and carriage
// return: each other one is kept as U+FFFD, which may leave a formula that
// does not parse.
wxString as_a_document_keeps(const wxString& text) {
    wxString kept;
    for (const wxUniChar c : text)
        kept += c < 0x20 && c != '\t' && c != '\n' && c != '\r' ? wxUniChar(0xFFFD) : c;
    return kept;
}

// What a route keeps of a formula it is given: the formula, or the default
// where the text does not parse.
wxString formula_taken_from(const wxString& text) {
    counting_widget source;
    counting_widget target;
    zvt_route* route = source.add_route_to(zvt_wptr<zvt_widget>(&target)).get();
    route->set_expression(text);
    return route->get_formula();
}

void check_route(const wxString& formula) {
    counting_widget source;
    counting_widget target;
    zvt_route* route = source.add_route_to(zvt_wptr<zvt_widget>(&target)).get();
    zvt_fuzz::require(route != nullptr, "a first route between two widgets is made");
    const std::string typed = formula.utf8_string();
    route->set_expression(formula);
    zvt_fuzz::require(route->get_formula() == formula || route->get_formula() == default_formula,
                      "a route keeps the formula or the default", typed);
    for (float x : {0.0f, 0.25f, 1.0f}) {
        source.set_value(x);
        route->propagate();
        const float handed_on = target.get_value();
        zvt_fuzz::require(std::isfinite(handed_on) && handed_on >= 0.0f && handed_on <= 1.0f,
                          "a route hands on values within 0..1", typed);
    }

    TiXmlDocument saved;
    source.save_xml(&saved);
    const std::string written = zvt_xmlfile::print(saved);
    TiXmlDocument loaded;
    wxString error;
    zvt_fuzz::require(zvt_xmlfile::parse(written, loaded, error), "a saved route reads back", written);
    counting_widget reloaded;
    reloaded.load_xml(loaded.RootElement(), 1);
    zvt_route* again = reloaded.get_outgoing_route(0).get();
    zvt_fuzz::require(again && again->get_formula() ==
                                   formula_taken_from(as_a_document_keeps(route->get_formula())),
                      "a saved route loads back with its formula", written);
}

void check_condition(const wxString& left, const char* comparison, const wxString& right, float value) {
    counting_widget widget;
    counting_widget target;
    widget.set_value(value);
    double widget_value = widget.get_value();
    double millis = frame_time;
    const std::optional<double> l = evaluate(left, widget_value, millis);
    const std::optional<double> r = evaluate(right, widget_value, millis);
    const bool fires = l && r && holds(comparison, *l, *r);
    const wxString condition = left + comparison + right;
    widget.add_conditional_callback(condition, zvt_wptr<zvt_widget>(&target), 7, true);
    widget.tick();
    zvt_fuzz::require(target.commands == (fires ? 1 : 0),
                      "a callback fires exactly when its sides evaluate and compare true",
                      condition.utf8_string() + (fires ? " should fire" : " should not fire"));
    zvt_fuzz::require(widget.get_cond_callback_count() == (fires ? 0u : 1u),
                      "a fired callback that asked to go is gone", condition.utf8_string());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // Every source of formulas and conditions (documents, OSC strings, the
    // editor's text) ends its text at a NUL.
    std::string input = zvt_fuzz::text_of(data + 2, size - 2);
    input.resize(std::min(input.find('\0'), input.size()));
    const std::size_t formula_end = std::min(input.find('\n'), input.size());
    const std::string rest = input.substr(std::min(formula_end + 1, input.size()));
    const std::size_t left_end = std::min(rest.find('\n'), rest.size());
    zvt_registryscope registry;
    check_route(wxString::FromUTF8(input.substr(0, formula_end)));
    check_condition(side_of(rest.substr(0, left_end)), comparisons[data[0] % 5],
                    side_of(rest.substr(std::min(left_end + 1, rest.size()))), data[1] / 255.0f);
    return 0;
}

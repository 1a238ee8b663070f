#pragma once
// A route's double click: the "Expression Editor" over the main window, at
// the place the route hands in. The route stores the place and applies the
// formula when the dialog ends with OK. GUI thread only.

#include <wx/gdicmn.h>
#include <wx/string.h>

class zvt_route;

class zvt_expressioneditor {
public:
    // Plugs the editor into every route, from now until the program ends.
    static void install();
    // The dialog over the route. True when it ended with OK; the place it
    // stood at and the formula field's text are then handed back.
    static bool edit(zvt_route& route, wxPoint& position, wxString& formula);
};

#pragma once
// Keystone2 documents the end-to-end tests load.

// One "Keystone" element, its handle at the middle of the window and its
// points (column by column, bottom then top) half a window to the left of
// it and under it: the picture covers the left half of the output.
inline const char* const left_half_keystone2 =
    "<ZentravisKeystone2File Version=\"1735\"><Keystone2Element iprecision=\"10\" inumpivots=\"2\" "
    "irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" bshowconstruction=\"1\" type=\"1\">"
    "<Pivot transX=\"0.5\" transY=\"0.5\"/>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0\"><Pivot transX=\"-0.5\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0.5\"><Pivot transX=\"-0.5\" transY=\"0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0\"><Pivot transX=\"0\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0.5\"><Pivot transX=\"0\" transY=\"0.5\"/></Keystone2Pivot>"
    "</Keystone2Element></ZentravisKeystone2File>";

// Two beamers side by side with soft edges, as the panorama wizard lays
// them out: each surface covers 0.6 of the window's width and shows that
// part of the picture, and over the overlap in the middle (0.4 to 0.6) one
// soft edge's ramp falls and the other's rises.
inline const char* const two_beamers_keystone2 =
    "<ZentravisKeystone2File Version=\"1735\">"
    "<Keystone2Element iprecision=\"10\" inumpivots=\"2\" irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" "
    "bshowconstruction=\"0\" type=\"1\">"
    "<Pivot transX=\"0.3\" transY=\"0.5\"/>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0\"><Pivot transX=\"-0.3\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0.5\"><Pivot transX=\"-0.3\" transY=\"0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.3\" v_coord=\"0\"><Pivot transX=\"0.3\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.3\" v_coord=\"0.5\"><Pivot transX=\"0.3\" transY=\"0.5\"/></Keystone2Pivot>"
    "</Keystone2Element>"
    "<Keystone2Element iprecision=\"10\" inumpivots=\"2\" irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" "
    "bshowconstruction=\"0\" type=\"1\">"
    "<Pivot transX=\"0.7\" transY=\"0.5\"/>"
    "<Keystone2Pivot u_coord=\"0.2\" v_coord=\"0\"><Pivot transX=\"-0.3\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.2\" v_coord=\"0.5\"><Pivot transX=\"-0.3\" transY=\"0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0\"><Pivot transX=\"0.3\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0.5\"><Pivot transX=\"0.3\" transY=\"0.5\"/></Keystone2Pivot>"
    "</Keystone2Element>"
    "<Keystone2Element iprecision=\"10\" inumpivots=\"2\" irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" "
    "bshowconstruction=\"0\" type=\"7\">"
    "<Pivot transX=\"0.5\" transY=\"0.5\"/>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0\"><Pivot transX=\"-0.1\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"1\"><Pivot transX=\"-0.1\" transY=\"0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"1\" v_coord=\"0\"><Pivot transX=\"0.1\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"1\" v_coord=\"1\"><Pivot transX=\"0.1\" transY=\"0.5\"/></Keystone2Pivot>"
    "</Keystone2Element>"
    "<Keystone2Element iprecision=\"10\" inumpivots=\"2\" irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" "
    "bshowconstruction=\"0\" type=\"6\">"
    "<Pivot transX=\"0.5\" transY=\"0.5\"/>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0\"><Pivot transX=\"-0.1\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"1\"><Pivot transX=\"-0.1\" transY=\"0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"1\" v_coord=\"0\"><Pivot transX=\"0.1\" transY=\"-0.5\"/></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"1\" v_coord=\"1\"><Pivot transX=\"0.1\" transY=\"0.5\"/></Keystone2Pivot>"
    "</Keystone2Element>"
    "</ZentravisKeystone2File>";

// The same element with its right points in the animation set: "State 1"
// where they stand (the picture on the left half), "State 2" half a window
// further right (the picture over the whole window), the controller's
// slider at 0.
inline const char* const animated_left_half_keystone2 =
    "<ZentravisKeystone2File Version=\"1735\"><Keystone2Element iprecision=\"10\" inumpivots=\"2\" "
    "irotation=\"0\" iscale=\"100\" fopacity=\"0.2\" bshowconstruction=\"1\" type=\"1\">"
    "<Pivot transX=\"0.5\" transY=\"0.5\"><Button value=\"0\"><InnerWidget id=\"10\"/></Button></Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0\"><Pivot transX=\"-0.5\" transY=\"-0.5\"><Button "
    "value=\"0\"><InnerWidget id=\"11\"/></Button></Pivot></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0\" v_coord=\"0.5\"><Pivot transX=\"-0.5\" transY=\"0.5\"><Button "
    "value=\"0\"><InnerWidget id=\"12\"/></Button></Pivot></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0\"><Pivot transX=\"0\" transY=\"-0.5\"><Button "
    "value=\"0\"><InnerWidget id=\"13\"/></Button></Pivot><Animateable>"
    "<AnimateableState transX=\"0\" transY=\"-0.5\"><color r=\"1\" g=\"1\" b=\"1\" "
    "a=\"1\"/></AnimateableState>"
    "<AnimateableState transX=\"0.5\" transY=\"-0.5\"><color r=\"1\" g=\"1\" b=\"1\" "
    "a=\"1\"/></AnimateableState>"
    "</Animateable></Keystone2Pivot>"
    "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0.5\"><Pivot transX=\"0\" transY=\"0.5\"><Button "
    "value=\"0\"><InnerWidget id=\"14\"/></Button></Pivot><Animateable>"
    "<AnimateableState transX=\"0\" transY=\"0.5\"><color r=\"1\" g=\"1\" b=\"1\" "
    "a=\"1\"/></AnimateableState>"
    "<AnimateableState transX=\"0.5\" transY=\"0.5\"><color r=\"1\" g=\"1\" b=\"1\" "
    "a=\"1\"/></AnimateableState>"
    "</Animateable></Keystone2Pivot>"
    "</Keystone2Element><AnimationController animationtitle=\"\" filename=\"\"><AnimateableRef id=\"13\"/>"
    "<AnimateableRef id=\"14\"/></AnimationController></ZentravisKeystone2File>";

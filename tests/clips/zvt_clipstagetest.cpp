#include "zvt_clipstagetest.h"

#include "zvt_testenv.h"

#include <wx/filefn.h>

#include <fstream>
#include <iterator>

void zvt_clipstagetest::SetUp() {
    zvt_cliptest::SetUp();
    if (HasFatalFailure())
        return;
    std::ifstream shipped(std::string(ZVT_SOURCE_DIR) + "/Resources/layer-wipe-track/layermodes.txt");
    wxMkdir(resources.path() + "layer-wipe-track");
    zvt_testenv::write_file(
        resources.path() + "layer-wipe-track/layermodes.txt",
        std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
    manager = std::make_unique<zvt_trackmanager>();
    global_trackmanager = manager.get();
    editor = std::make_unique<zvt_editor>();
    editor->set_bbox(0.0f, 0.5f, 8.5f, 10.0f);
    global_editor = editor.get();
    layermanager = std::make_unique<zvt_layermanager>();
    global_layermanager = layermanager.get();
    panel = std::make_unique<zvt_linksunten>();
    panel->set_rect(0.0f, 0.0f, 8.5f, 0.5f);
    global_linksunten = panel.get();
}

void zvt_clipstagetest::TearDown() {
    global_linksunten = nullptr;
    panel.reset();
    global_layermanager = nullptr;
    layermanager.reset();
    // Layers let their clips go to the editor while the tracks end.
    global_trackmanager = nullptr;
    manager.reset();
    global_editor = nullptr;
    editor.reset();
    zvt_cliptest::TearDown();
}

zvt_clip& zvt_clipstagetest::live_clip(zvt_cached_media* media) {
    return *editor->create_clip(media).get();
}

void zvt_clipstagetest::mouse(zvt_widget& widget, zvt_mousekind kind, int x, int y, zvt_widget* under) {
    t_mouseevent event;
    event.canvas_width = canvas_w;
    event.canvas_height = canvas_h;
    event.x = x;
    event.y = y;
    event.extents.x1 = 100.0f;
    event.extents.y1 = 100.0f;
    event.extents.x2 = 300.0f;
    event.extents.y2 = 300.0f;
    event.kind = kind;
    event.button = kind == zvt_mousekind::drag || kind == zvt_mousekind::move ? zvt_mousebutton::none
                                                                              : zvt_mousebutton::left;
    registry.get().set_drop_target(under ? zvt_wptr<zvt_widget>(under) : zvt_wptr<zvt_widget>());
    registry.get().dispatch_event(zvt_wptr<zvt_widget>(&widget), event);
}

#include <GL/glew.h>

#include "widgets/zvt_widgetregistry.h"

#include "gl/glattribfence.h"
#include "core/zvt_errorreport.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"

#include <wx/log.h>

#include <algorithm>
#include <exception>

namespace {

// The table grows by this many slots at a time.
constexpr std::size_t slot_block = 100;

// Where in this file an exception was caught, as the error text names it.
constexpr int site_resize = 331;
constexpr int site_tick = 372;
constexpr int site_dispatch = 487;

wxString current_exception_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Nothing one widget throws may stop the loop over the others: a thrown text
// goes to the debug log; anything else is reported, or only debug-logged
// when no site is given.
template <typename F> void run_guarded(F step, int site) {
    try {
        step();
    } catch (const char* text) {
        wxLogDebug("%s(%i): %s", __FILE__, __LINE__, text);
    } catch (...) {
        if (site)
            report_error(wxString::Format("severe exception at zvt_widgetreg %i", site));
        else
            wxLogDebug("severe exception %s(%i): %s", __FILE__, __LINE__, current_exception_text());
    }
}

zvt_widget* checked(const zvt_wptr<zvt_widget>& w) {
    if (!w.get())
        throw "Null pointer";
    return w.get();
}

// A deleted widget's destructor may queue or unregister others (its routes),
// so each entry leaves the list before its widget goes; the loop ends even
// for an entry whose widget is already gone.
void delete_all(std::vector<zvt_wptr<zvt_widget>>& list) {
    while (!list.empty()) {
        zvt_wptr<zvt_widget> doomed = list.back();
        list.pop_back();
        delete doomed.get();
    }
}

void erase_entry(std::vector<zvt_wptr<zvt_widget>>& list, const zvt_widget* widget) {
    auto entry = std::find_if(list.begin(), list.end(),
                              [widget](const zvt_wptr<zvt_widget>& w) { return w.get() == widget; });
    if (entry != list.end())
        list.erase(entry);
}

} // namespace

zvt_widgetreg::zvt_widgetreg() {
    clear();
}

zvt_widgetreg::~zvt_widgetreg() {
    clear();
}

// Freed ids are always in the free list, so without one the first free
// slot is the first never used; counting those keeps making many widgets
// (a keystone2 file of thousands of elements) linear.
unsigned zvt_widgetreg::take_free_id() {
    if (free_ids.empty())
        return never_used++;
    unsigned id = free_ids.back();
    free_ids.pop_back();
    return id;
}

unsigned zvt_widgetreg::add(zvt_widget* widget) {
    unsigned id = take_free_id();
    if (id == table.size()) {
        table.resize(table.size() + slot_block);
        last_kinds.resize(table.size(), zvt_mousekind::press);
    }
    table[id] = std::make_unique<zvt_ptr<zvt_widget>>(widget);
    // A new widget has nothing to be told about a widget in use.
    last_kinds[id] = zvt_mousekind::other_in_use;
    pressed_widget.reset();
    return id;
}

void zvt_widgetreg::remove(const zvt_wptr<zvt_widget>& widget) {
    zvt_widget* dying = widget.get();
    if (!dying)
        return;
    if (pressed_widget.get() == dying)
        pressed_widget.reset();
    if (drop_target.get() == dying)
        drop_target.reset();
    erase_entry(toplevel, dying);
    unsigned id = unsigned(dying->get_id());
    if (id < table.size() && table[id] && table[id]->get() == dying) {
        table[id].reset();
        free_ids.push_back(id);
    }
    clear_hit_extents();
}

zvt_wptr<zvt_widget> zvt_widgetreg::get(unsigned id) const {
    if (id >= table.size() || !table[id])
        throw "access non-existing widget";
    return zvt_wptr<zvt_widget>(table[id]->get());
}

void zvt_widgetreg::add_toplevel(const zvt_wptr<zvt_widget>& widget) {
    erase_entry(toplevel, widget.get());
    toplevel.push_back(widget);
}

zvt_wptr<zvt_widget> zvt_widgetreg::get_toplevel(unsigned index) const {
    if (index >= toplevel.size())
        return zvt_wptr<zvt_widget>();
    return toplevel[index];
}

// Runs every frame over the whole list, so it makes no weak-pointer copies.
zvt_widget* zvt_widgetreg::find_toplevel(zvt_wtype kind) const {
    for (const zvt_wptr<zvt_widget>& entry : toplevel)
        if (entry.get() && entry.get()->get_type() == kind)
            return entry.get();
    return nullptr;
}

void zvt_widgetreg::register_name(const zvt_wptr<zvt_widget>& widget, const wxString& name) {
    names[name] = widget;
}

zvt_wptr<zvt_widget> zvt_widgetreg::find_by_name(const wxString& name) const {
    auto entry = names.find(name);
    if (entry == names.end())
        return zvt_wptr<zvt_widget>();
    return entry->second;
}

zvt_widgetreg::t_loaded_key zvt_widgetreg::loaded_key(int saved_id, int context) {
    return t_loaded_key(saved_id, context);
}

void zvt_widgetreg::register_loaded(const zvt_wptr<zvt_widget>& widget, int saved_id, int context) {
    saved_ids[loaded_key(saved_id, context)] = widget;
}

zvt_wptr<zvt_widget> zvt_widgetreg::find_loaded(int saved_id, int context) const {
    auto entry = saved_ids.find(loaded_key(saved_id, context));
    if (entry == saved_ids.end())
        return zvt_wptr<zvt_widget>();
    return entry->second;
}

void zvt_widgetreg::queue_deletion(const zvt_wptr<zvt_widget>& widget) {
    deletion_list.push_back(widget);
}

// Handlers may create and delete widgets, so the table is read afresh at
// every step, and a widget is touched after its handler only while it lives.
void zvt_widgetreg::dispatch_event(const zvt_wptr<zvt_widget>& aim, t_mouseevent event) {
    const zvt_mousekind kind = event.kind;
    const zvt_mousekind to_others =
        kind == zvt_mousekind::press ? zvt_mousekind::press_elsewhere : zvt_mousekind::other_in_use;
    for (unsigned slot = 0; slot < table.size(); ++slot) {
        if (!table[slot])
            continue;
        zvt_widget* widget = table[slot]->get();
        bool aimed = widget == aim.get();
        const zvt_mousekind kind_here = aimed ? kind : to_others;
        if (kind_here == zvt_mousekind::other_in_use && last_kinds[slot] == zvt_mousekind::other_in_use)
            continue;
        event.kind = kind_here;
        offer_event(slot, *widget, event);
    }
}

void zvt_widgetreg::offer_event(unsigned slot, zvt_widget& widget, t_mouseevent& event) {
    zvt_wptr<zvt_widget> alive(&widget);
    run_guarded(
        [&] {
            if (event.kind == zvt_mousekind::press)
                widget.store_initial_state();
            widget.handle_event(&event);
            if (event.kind == zvt_mousekind::release && alive.get())
                widget.store_state();
        },
        site_dispatch);
    last_kinds[slot] = event.kind;
}

void zvt_widgetreg::tick_and_draw() {
    delete_all(deletion_list);
    tick_all();
    draw_toplevel();
}

void zvt_widgetreg::tick_all() {
    for (unsigned slot = 0; slot < table.size(); ++slot)
        if (table[slot]) {
            zvt_widget* widget = table[slot]->get();
            run_guarded([widget] { widget->tick(); }, site_tick);
        }
}

// The n-th top-level widget is drawn at z = -50 + 0.2 n, each in front of the
// ones before it, and the separators 2 units in front of the last.
void zvt_widgetreg::draw_toplevel() {
    double z_sum = -50.0;
    glTranslatef(0.0f, 0.0f, -50.0f);
    read_viewport();
    for (unsigned i = 0; i < toplevel.size(); ++i) {
        glTranslatef(0.0f, 0.0f, 0.2f);
        z_sum += 0.2;
        glattribfence attributes;
        zvt_wptr<zvt_widget> entry = toplevel[i];
        run_guarded([&entry] { checked(entry)->draw(); }, 0);
    }
    glTranslatef(0.0f, 0.0f, 2.0f);
    z_sum += 2.0;
    draw_panel_separators();
    glTranslatef(0.0f, 0.0f, float(-z_sum));
}

void zvt_widgetreg::resize_toplevel() {
    for (unsigned i = 0; i < toplevel.size(); ++i) {
        zvt_wptr<zvt_widget> entry = toplevel[i];
        run_guarded([&entry] { checked(entry)->on_resize(); }, site_resize);
    }
}

void zvt_widgetreg::clear() {
    drop_target.reset();
    pressed_widget.reset();
    delete_all(toplevel);
}

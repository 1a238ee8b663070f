// Receiver addresses, as OSC peers and input mappings send them: any text
// resolves to a widget or to nothing, and the address the resolver gives a
// widget it found names that widget again.
#include "zvt_fuzzsupport.h"

#include "tests/support/zvt_registryscope.h"
#include "tests/widgets/zvt_resolverworld.h"
#include "widgets/zvt_widgetresolver.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start_with_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = zvt_fuzz::text_of(data, size);
    zvt_registryscope registry;
    zvt_resolverworld world;
    // A named widget with a child: the form "/name/child help text".
    zvt_fakepart beat(WT_BUTTON);
    beat.set_name("/zvt/beatbutton");
    zvt_fakepart damping;
    beat.add_child("damping: of the beat", damping);
    zvt_widgetresolver resolver;
    const zvt_wptr<zvt_widget> named = resolver.resolve(wxString::FromUTF8(text));
    if (!named.get())
        return 0;
    // Widgets the grammar names without a part to build it from have none.
    const wxString address = resolver.get_address(named);
    zvt_fuzz::require(address.empty() || resolver.resolve(address).get() == named.get(),
                      "a widget's own address names it", text + " -> " + address.utf8_string());
    return 0;
}

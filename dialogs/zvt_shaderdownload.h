#pragma once
// The transfers of the shader update: the pack list "/fxpack.txt" of a
// shader-pack server and each pack it names, over HTTP on the GUI thread (the
// toolkit's sockets let the event loop run while they wait, so painting goes
// on). A pack is written under a temporary name the effects scan skips,
// checked, and only then put in place; a listed name is used only when it is
// a bare "*.fxpack" file name, so the server can write nowhere else.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>
#include <string>

class wxHTTP;

class zvt_shaderdownload {
public:
    struct t_server {
        wxString host;
        unsigned short port = 80;
    };

    // "host" or "host:port"; a port that is no number from 1 to 65535 is
    // taken as part of the host, which then does not resolve.
    static t_server parse_server(const wxString& text);
    // "host" alone on the default port, else "host:port".
    static wxString describe(const t_server& server);
    // The text of the toolkit's protocol error code.
    static wxString error_text(int code);
    // Lines end at LF, CR or CRLF; the text after the last line break is a
    // line only when it is not empty.
    static wxArrayString split_lines(const std::string& text);
    // No folder step, not "." or "..", no control character (a zero byte
    // among them), ending ".fxpack", at most 255 bytes.
    static bool is_bare_pack_name(const wxString& name);

    // Points the client at the server with the request time-out; false when
    // the host does not resolve.
    static bool connect(wxHTTP& client, const t_server& server);
    // The pack list's text, or false with the error text.
    static bool fetch_list(wxHTTP& client, std::string& text, wxString& error);
    // Fetches the pack into folder + name. keep_going is asked between
    // blocks; when it turns false the pack is given up. False leaves no file
    // of this transfer behind and an earlier pack of that name as it was;
    // something other than a file in the place of the transfer's draft is
    // reported and left alone.
    static bool fetch_pack(wxHTTP& client, const wxString& name, const wxString& folder,
                           const std::function<bool()>& keep_going);
};

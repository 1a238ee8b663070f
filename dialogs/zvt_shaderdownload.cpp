#include "dialogs/zvt_shaderdownload.h"

#include "core/zvt_errorreport.h"
#include "effects/zvt_fxpack.h"
#include "platform/zvt_regularfile.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/protocol/http.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

const long request_timeout_s = 10;
const std::size_t list_limit = 4u << 20;
const std::size_t pack_limit = 64u << 20;
const std::size_t block = 4096;
const std::size_t longest_name = 255;

// A body only for a complete answer of 200; a redirect is not followed.
std::unique_ptr<wxInputStream> get(wxHTTP& client, const wxString& path) {
    std::unique_ptr<wxInputStream> body(client.GetInputStream(path));
    if (body && client.GetResponse() != 200)
        body.reset();
    return body;
}

// Reads up to limit bytes, waiting in steps of a second so that keep_going
// is asked at least once a second; false when the body is longer, breaks
// off, stays silent for the request time-out, or keep_going turns false.
template <class Sink>
bool read_body(wxHTTP& client, wxInputStream& body, std::size_t limit, Sink sink,
               const std::function<bool()>& keep_going) {
    const wxFileOffset announced = body.GetLength();
    client.SetTimeout(1);
    std::array<char, block> buffer;
    std::size_t total = 0;
    long silent_s = 0;
    while (true) {
        if (!keep_going())
            return false;
        body.Read(buffer.data(), buffer.size());
        const std::size_t got = body.LastRead();
        if (got == 0) {
            if (client.LastError() != wxSOCKET_TIMEDOUT || ++silent_s >= request_timeout_s)
                break;
            body.Reset();
            continue;
        }
        silent_s = 0;
        total += got;
        if (total > limit || !sink(buffer.data(), got))
            return false;
    }
    if (body.GetLastError() == wxSTREAM_READ_ERROR || client.LastError() == wxSOCKET_TIMEDOUT)
        return false;
    return announced == wxInvalidOffset || wxFileOffset(total) == announced;
}

} // namespace

zvt_shaderdownload::t_server zvt_shaderdownload::parse_server(const wxString& text) {
    t_server server{text, 80};
    const size_t colon = text.rfind(':');
    unsigned long port = 0;
    if (colon != wxString::npos && text.substr(colon + 1).ToULong(&port) && port >= 1 && port <= 65535) {
        server.host = text.substr(0, colon);
        server.port = static_cast<unsigned short>(port);
    }
    return server;
}

wxString zvt_shaderdownload::describe(const t_server& server) {
    return server.port == 80 ? server.host : wxString::Format("%s:%u", server.host, unsigned(server.port));
}

wxString zvt_shaderdownload::error_text(int code) {
    static const std::array<const char*, 10> texts{"No error",
                                                   "A generic network error occurred.",
                                                   "An error occurred during negotiation",
                                                   "The client failed to connect the server",
                                                   "Invalid value",
                                                   "Wrong configuration",
                                                   "The remote file doesn't exist",
                                                   "Last action aborted",
                                                   "An error occurred during reconnection",
                                                   "Someone tried to send a command during a transfer"};
    return code >= 0 && std::size_t(code) < texts.size() ? wxString(texts[std::size_t(code)])
                                                         : wxString::Format("error %d", code);
}

wxArrayString zvt_shaderdownload::split_lines(const std::string& text) {
    wxArrayString lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.Add(wxString::From8BitData(line.data(), line.size()));
        line.clear();
    }
    if (!line.empty())
        lines.Add(wxString::From8BitData(line.data(), line.size()));
    return lines;
}

// A zero byte would end the file name where the system reads it ("ab\0.fxpack"
// lands as "ab"); other control characters have no place in a file name.
bool zvt_shaderdownload::is_bare_pack_name(const wxString& name) {
    const bool plain =
        std::none_of(name.begin(), name.end(), [](wxUniChar c) { return c < 0x20 || c == 0x7F; });
    return plain && !name.empty() && name.size() <= longest_name && name != "." && name != ".." &&
           name.find_first_of("/\\") == wxString::npos && name.EndsWith(".fxpack");
}

// Waits let the event loop run (paints, "Ready"), unlike the client's own
// blocking default.
bool zvt_shaderdownload::connect(wxHTTP& client, const t_server& server) {
    client.SetFlags(wxSOCKET_NONE);
    client.SetTimeout(request_timeout_s);
    // The toolkit takes an empty host for a programming error.
    return !server.host.empty() && client.Connect(server.host, server.port);
}

bool zvt_shaderdownload::fetch_list(wxHTTP& client, std::string& text, wxString& error) {
    wxLogNull quiet;
    std::unique_ptr<wxInputStream> body = get(client, "/fxpack.txt");
    if (!body) {
        error = error_text(client.GetError());
        return false;
    }
    text.clear();
    const bool whole = read_body(
        client, *body, list_limit,
        [&](const char* data, std::size_t size) {
            text.append(data, size);
            return true;
        },
        [] { return true; });
    if (!whole)
        error = "the list is incomplete or longer than 4 MiB";
    return whole;
}

bool zvt_shaderdownload::fetch_pack(wxHTTP& client, const wxString& name, const wxString& folder,
                                    const std::function<bool()>& keep_going) {
    wxLogNull quiet;
    std::unique_ptr<wxInputStream> body = get(client, "/" + name);
    if (!body)
        return false;
    // The effects scan takes only "*.fxpack" files.
    const wxString partial = folder + "_" + name + ".part";
    // The pack itself is renamed into place; the draft's open would wait on
    // a pipe.
    wxString reason;
    if (zvt_regularfile::is_special(partial, reason)) {
        report_error("Cannot download " + name + ": " + reason);
        return false;
    }
    bool written = false;
    {
        wxFFile file(partial, "wb");
        written = file.IsOpened() &&
                  read_body(
                      client, *body, pack_limit,
                      [&](const char* data, std::size_t size) { return file.Write(data, size) == size; },
                      keep_going) &&
                  keep_going() && file.Close();
    }
    if (written && zvt_fxpack::check_archive(partial, reason) && wxRenameFile(partial, folder + name, true))
        return true;
    wxRemoveFile(partial);
    return false;
}

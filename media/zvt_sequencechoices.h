#pragma once
// The operator's answers to the picture-sequence question during one request
// that opens many files at once (Import Multiple Clips, a drop, Open
// Movie): each run of numbered pictures is asked about once, and once a run
// opened as a sequence, its other pictures chosen with it open nothing of
// their own. It lives on the stack of the request; while none lives, every
// open asks for itself. GUI thread only.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>
#include <optional>
#include <set>

class zvt_cached_media;

class zvt_sequencechoices {
public:
    // Becomes the request's memory of answers until it goes.
    zvt_sequencechoices();
    ~zvt_sequencechoices();
    zvt_sequencechoices(const zvt_sequencechoices&) = delete;
    zvt_sequencechoices& operator=(const zvt_sequencechoices&) = delete;

    // Whether the file is a picture of a sequence opened during the request.
    bool taken(const wxString& path) const;
    // The media opened for one of the request's files: a sequence takes its
    // pictures.
    void opened(const zvt_cached_media* media);

    // The answer given for the run (its folder and pattern) during the
    // current request; none when no request keeps answers or none was given.
    static std::optional<bool> answer_for(const wxString& run);
    // Kept for the rest of the current request, if one keeps answers.
    static void remember(const wxString& run, bool sequence);

private:
    static wxString normalised(const wxString& path);

    std::map<wxString, bool> answers;
    std::set<wxString> pictures;
    zvt_sequencechoices* outer;
};

#pragma once
// What a document held when it was last read from or written to a file,
// so it can tell whether it holds work of the operator that no file keeps.
// The document is compared as its kind writes it, by what of it is the
// operator's work (zvt_operatorwork): a play position that moved by itself
// is no unsaved work. GUI thread only.

#include "core/zvt_operatorwork.h"

#include <tinyxml.h>

#include <memory>

class zvt_savedwork {
public:
    explicit zvt_savedwork(zvt_operatorwork work = zvt_operatorwork());

    // A file now holds the document as written here (read from it, or
    // written to it).
    void note(const TiXmlNode& document);
    // Notes the document when the file's content holds the same work: a
    // file of the operator's read back at start holds what the last run left
    // in the document. Nothing changes otherwise.
    bool note_if_same(const TiXmlNode& file, const TiXmlNode& document);
    // No file holds what the document holds now (a kept copy read, a merge):
    // all of it is unsaved until the next note.
    void forget();
    // Whether a file holds the document as written here.
    bool kept(const TiXmlNode& document) const;

private:
    zvt_operatorwork work;
    std::unique_ptr<TiXmlNode> saved;
};

#pragma once
// Importing a movie into its frame cache as it opens: the chunks whose files
// are missing or cut short are queued for the compression thread, after asking the user
// ("Compress To Hardware") when the estimated time exceeds the seconds the
// user allowed without asking. GUI thread.

#include <vector>

class zvt_cached_media;
class zvt_pooledmedia;

class zvt_importoffer {
public:
    // False when the user declines; the open is then abandoned ("User
    // Canceled"). Marks the media compressed when no chunk is missing.
    static bool offer_import(zvt_pooledmedia* media);

    // Chunk starts whose files are missing or hold fewer frames than the chunk.
    static std::vector<int> missing_chunks(const zvt_cached_media& media);
    static int count_import_frames(const zvt_cached_media& media, const std::vector<int>& chunks);
    static void queue_missing_chunks(zvt_cached_media* media, const std::vector<int>& chunks);
};

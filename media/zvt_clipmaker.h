#pragma once
// Who makes a clip of media the operator opened (dropped on the canvas or
// chosen in "Open Media") that no widget took: the editor, while it exists.
// Without one the media stays open in the cache, clipless. GUI thread.

class zvt_cached_media;

class zvt_clipmaker {
public:
    zvt_clipmaker() = default;
    zvt_clipmaker(const zvt_clipmaker&) = delete;
    zvt_clipmaker& operator=(const zvt_clipmaker&) = delete;
    virtual ~zvt_clipmaker() = default;

    virtual void make_clip_of(zvt_cached_media* media) = 0;

    // Through the entered maker, or nothing.
    static void make(zvt_cached_media* media);
    static void enter(zvt_clipmaker* maker);
    // Withdraws the maker if it is the one entered.
    static void withdraw(zvt_clipmaker* going);

private:
    static zvt_clipmaker*& entered();
};

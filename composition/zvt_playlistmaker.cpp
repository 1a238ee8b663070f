/*
 * Holds the one program-wide list of makers, built on first call.
 */
#include "composition/zvt_playlistmaker.h"

zvt_providerlist<zvt_playlistmaker>& zvt_playlistmaker::makers() {
    static zvt_providerlist<zvt_playlistmaker> list;
    return list;
}

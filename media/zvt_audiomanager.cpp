#include "media/zvt_audiomanager.h"

zvt_audiomanager::zvt_audiomanager() : start(std::chrono::steady_clock::now()) {}

double zvt_audiomanager::get_time_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

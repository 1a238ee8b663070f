#pragma once

#include <string>

// What pages for features this build lacks show in place of their content.
std::string not_implemented_text();

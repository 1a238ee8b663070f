# Every library the program links, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)
find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl net core base)

pkg_check_modules(ZVT_PKG REQUIRED IMPORTED_TARGET
  tinyxml muparser glew libavcodec libavformat libavutil libswscale libswresample
  portaudio-2.0 soundtouch zlib liblzma libjpeg)

find_library(FREEIMAGE_LIB freeimage REQUIRED)
find_library(OSCPACK_LIB oscpack REQUIRED)
find_library(PORTMIDI_LIB portmidi REQUIRED)
find_library(LZF_LIB lzf REQUIRED)
find_library(SQUISH_LIB squish REQUIRED)
find_library(GLU_LIB GLU REQUIRED)

add_library(zvt_dependencies INTERFACE)
target_include_directories(zvt_dependencies SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS} /usr/include/oscpack /usr/include/liblzf)
target_compile_definitions(zvt_dependencies INTERFACE ${wxWidgets_DEFINITIONS} TIXML_USE_STL)
target_compile_options(zvt_dependencies INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(zvt_dependencies INTERFACE
  ${wxWidgets_LIBRARIES} PkgConfig::ZVT_PKG
  ${FREEIMAGE_LIB} ${OSCPACK_LIB} ${PORTMIDI_LIB} ${LZF_LIB} ${SQUISH_LIB} ${GLU_LIB}
  OpenGL::GL OpenGL::GLX ${X11_LIBRARIES} Threads::Threads)

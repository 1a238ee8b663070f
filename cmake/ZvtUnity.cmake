# The unity build: for every target the project defines (this file is
# included at the end of the top-level list, once all exist), the sources of
# each folder are compiled in batches of ZVT_UNITY_BATCH, each batch one
# generated source in <build>/zvt_unity/ that includes them.
#
# - The batches are made here rather than by CMake's UNITY_BUILD, whose
#   generated sources include each source by its absolute path: a clone in
#   another folder then misses the compiler cache for every batch. These name
#   each source relative to the repository root, found through -I.
# - Batches never mix folders, so a source added to one folder moves only
#   that folder's batches, and file-scope names need to differ only within a
#   folder.
# - A source that includes muParser.h must include it before any wx header
#   (both define _T, and muParser needs its own); in a batch, the sources
#   before it have included wx already, so such a source is compiled alone.
# - Sources that are alone in their folder are compiled alone.
# - GCC warns about a class with a member of an anonymous-namespace type when
#   the class is defined in an included file, because a header would break
#   the one-definition rule that way; a source included into a batch is no
#   header, so that warning is off in the unity build.
if(NOT ZVT_UNITY_BUILD)
  return()
endif()

function(zvt_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zvt_all_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

zvt_all_targets(${CMAKE_SOURCE_DIR} zvt_targets)
foreach(target ${zvt_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
    continue()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(folders)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${source_dir}/${source}")
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" generated)
    if(generated)
      continue()
    endif()
    file(STRINGS "${source}" muparser REGEX "^#include <muParser\\.h>" LIMIT_COUNT 1)
    if(muparser)
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" folder_id)
    if(NOT folder_id IN_LIST folders)
      list(APPEND folders ${folder_id})
      set(folder_sources_${folder_id})
    endif()
    list(APPEND folder_sources_${folder_id} "${source}")
  endforeach()
  set(batched OFF)
  foreach(folder_id ${folders})
    list(SORT folder_sources_${folder_id})
    list(LENGTH folder_sources_${folder_id} count)
    if(count LESS 2)
      continue()
    endif()
    set(batched ON)
    set(index 0)
    set(content)
    foreach(source ${folder_sources_${folder_id}})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND content "#include \"${relative}\"\n")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR index "${index} + 1")
      math(EXPR position "${index} % ${ZVT_UNITY_BATCH}")
      if(position EQUAL 0 OR index EQUAL count)
        math(EXPR batch "(${index} - 1) / ${ZVT_UNITY_BATCH}")
        get_filename_component(folder_name "${source}" DIRECTORY)
        file(RELATIVE_PATH folder_name ${CMAKE_SOURCE_DIR} ${folder_name})
        string(MAKE_C_IDENTIFIER "${folder_name}" folder_name)
        set(unity_source ${CMAKE_BINARY_DIR}/zvt_unity/${target}/${folder_name}_${batch}.cpp)
        # Written only when it changes, so a new configure rebuilds nothing.
        file(WRITE ${unity_source}.new "// Made by cmake/ZvtUnity.cmake: one batch of ${target}.\n${content}")
        file(COPY_FILE ${unity_source}.new ${unity_source} ONLY_IF_DIFFERENT)
        file(REMOVE ${unity_source}.new)
        target_sources(${target} PRIVATE ${unity_source})
        set(content)
      endif()
    endforeach()
  endforeach()
  if(batched)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endforeach()

# What the unity build needs beyond CMAKE_UNITY_BUILD, for every target the
# project defines (included at the end of the top-level list, once all exist).
#
# - FreeImage.h defines _WINDOWS_ on Linux, after which every wx header looks
#   for its Windows clean-up header. A source includes FreeImage after wx for
#   that reason; in a batch, the next source's wx headers come after the
#   previous source's FreeImage, so the mark is cleared after each source.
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
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_CODE_AFTER_INCLUDE "#undef _WINDOWS_")
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # Batches never mix folders, so a source added to one folder moves only
  # that folder's batches, and file-scope names need to differ only within
  # a folder.
  set_property(TARGET ${target} PROPERTY UNITY_BUILD_MODE GROUP)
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
  foreach(folder_id ${folders})
    list(SORT folder_sources_${folder_id})
    list(LENGTH folder_sources_${folder_id} count)
    if(count LESS 2)
      continue()
    endif()
    set(index 0)
    foreach(source ${folder_sources_${folder_id}})
      math(EXPR batch "${index} / ${ZVT_UNITY_BATCH}")
      get_filename_component(folder_name "${source}" DIRECTORY)
      get_filename_component(folder_name "${folder_name}" NAME)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${folder_name}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
endforeach()

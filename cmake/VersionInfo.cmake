# zandrel_add_version_info(target "description"): gives a Windows executable its version resource,
# product Zandrel at the project's version, with the description Windows shows for the file.
set(ZANDREL_VERSION_INFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_info.rc.in)

# "1.8" as the four numbers of a binary version, 1.8.0.0, as the installer's version takes it too.
set(ZANDREL_VERSION_NUMBERS)
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND ZANDREL_VERSION_NUMBERS 0)
  else()
    list(APPEND ZANDREL_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()

function(zandrel_add_version_info target description)
  set(ZANDREL_INTERNAL_NAME ${target})
  set(ZANDREL_FILE_DESCRIPTION ${description})
  list(JOIN ZANDREL_VERSION_NUMBERS "," ZANDREL_VERSION_COMMAS)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc.in)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${ZANDREL_VERSION_INFO_TEMPLATE} ${configured} @ONLY)
  # The file name is known only at generation time.
  file(GENERATE OUTPUT ${generated} INPUT ${configured})
  target_sources(${target} PRIVATE ${generated})
endfunction()

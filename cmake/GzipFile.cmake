# zandrel_gzip_file(target source gzipped_var): compresses source at build time, as Debian's tools
# do (-9n: no name or time stamp in the header), into the build folder; sets gzipped_var to the
# .gz file. Manual pages and the changelog are installed compressed.
function(zandrel_gzip_file target source gzipped_var)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${source}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${copy}.gz)
  set(${gzipped_var} ${copy}.gz PARENT_SCOPE)
endfunction()

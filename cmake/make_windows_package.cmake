# Run by the target zandrel_package (cmake -P): lays out the package's folder, the program
# files under the names the program looks for, and zips it.
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
set(root ${STAGING}/${FOLDER})
file(REMOVE_RECURSE ${STAGING})
file(REMOVE ${OUTPUT})
file(MAKE_DIRECTORY ${root}/licenses/mingw-w64 ${root}/licenses/zandrel)

function(copy from to)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${from} ${to} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Cannot copy ${from} into the package")
  endif()
endfunction()

copy(${PROGRAM} ${root}/zandrel.exe)
copy(${CONSOLE_PROGRAM} ${root}/zandrel-convert.exe)
copy(${ENCODER} ${root}/quorvex.dll)
copy(${TRANSCODER} ${root}/kestrune.dll)
copy(${FFMPEG} ${root}/ffmpeg.exe)

write_windows_text(${README} ${root}/readme.txt)

file(COPY ${MEDIA_LICENCES}/ DESTINATION ${root}/licenses)
copy(${MINGW_LICENCE} ${root}/licenses/mingw-w64/copyright)
copy(${GCC_LICENCE} ${root}/licenses/mingw-w64/gcc-copyright)
copy(${PROGRAM_LICENCE} ${root}/licenses/zandrel/LICENSE)

execute_process(COMMAND ${ZIP} -q -r -X ${OUTPUT} ${FOLDER}
                WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip failed on ${root}")
endif()

# Run by the target zandrel_installer (cmake -P): makes the NSIS installer of the program's folder
# that the zip's step laid out. The installer takes its list of files from that folder, so that it
# installs what the zip holds and its uninstaller removes exactly that.
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A path inside the installed folder as NSIS writes it: "\" between names, and "$$" for a "$",
# which would start one of its variables.
function(installed_path relative out)
  string(REPLACE "/" "\\" relative "${relative}")
  string(REPLACE "$" "$$" relative "${relative}")
  if(relative STREQUAL "")
    set(${out} "$INSTDIR" PARENT_SCOPE)
  else()
    set(${out} "$INSTDIR\\${relative}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM folders ${files})
list(SORT files)
# Deepest first, so that each folder is empty when its turn comes.
list(SORT folders ORDER DESCENDING)

set(install "!macro InstallProgramFiles\n")
set(remove "!macro RemoveProgramFiles\n")
set(current_folder "none yet")
foreach(file ${files})
  get_filename_component(folder "${file}" DIRECTORY)
  if(NOT folder STREQUAL current_folder)
    set(current_folder "${folder}")
    installed_path("${folder}" target)
    string(APPEND install "  SetOutPath \"${target}\"\n")
  endif()
  string(APPEND install "  File \"${FOLDER}/${file}\"\n")
  installed_path("${file}" target)
  string(APPEND remove "  Delete \"${target}\"\n")
endforeach()
foreach(folder ${folders})
  installed_path("${folder}" target)
  string(APPEND remove "  RMDir \"${target}\"\n")
endforeach()
string(APPEND install "!macroend\n")
string(APPEND remove "!macroend\n")
file(WRITE ${WORK}/program_files.nsh "${install}${remove}")

# The licence page shows the GPL as Windows' plain text.
write_windows_text(${LICENCE} ${WORK}/licence.txt)

execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD
    -DVERSION=${VERSION} -DVERSION4=${VERSION4} -DBITS=${BITS}
    -DFILES=${WORK}/program_files.nsh -DLICENCE=${WORK}/licence.txt -DICON=${ICON}
    -DWEB_ADDRESS=${WEB_ADDRESS} -DOUTFILE=${OUTPUT} ${SCRIPT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis failed on ${SCRIPT}")
endif()

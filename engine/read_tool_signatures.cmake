# Writes the tool-signature header from the tools just built: the bytes of each tool file at
# offsets 1124, 1134, 1144 and 1154.
# Input: ENCODER and TRANSCODER (the tool files), TEMPLATE (the header's template), OUTPUT.

function(read_signature file result)
  set(bytes "")
  foreach(offset 1124 1134 1144 1154)
    file(READ "${file}" hex OFFSET ${offset} LIMIT 1 HEX)
    if(hex STREQUAL "")
      message(FATAL_ERROR "${file} is shorter than ${offset} bytes")
    endif()
    math(EXPR byte "0x${hex}")
    list(APPEND bytes ${byte})
  endforeach()
  list(JOIN bytes "," joined)
  set(${result} "${joined}" PARENT_SCOPE)
endfunction()

read_signature("${ENCODER}" ZANDREL_ENCODER_SIGNATURE_BYTES)
read_signature("${TRANSCODER}" ZANDREL_TRANSCODER_SIGNATURE_BYTES)
# Written only when the bytes change, so that a rebuilt tool with the same bytes rebuilds nothing.
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)

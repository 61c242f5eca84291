# write_windows_text(from to): copies a text file as Windows' plain text, with CRLF line ends.
function(write_windows_text from to)
  file(READ ${from} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

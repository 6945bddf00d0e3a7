# Writes the manual page from the executable's own --help and --version, so the two never disagree.
#   cmake -DPROGRAM=path/to/quillmark -DOUTPUT=quillmark.6 -DDATE=YYYY-MM-DD -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed (${failed})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version_line RESULT_VARIABLE failed
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --version failed (${failed})")
endif()
string(REGEX REPLACE "^quillmark ([^ ]+).*" "\\1" version "${version_line}")

# Roff: a backslash is an escape, a hyphen may become a dash, a leading dot or quote is a request.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  string(REPLACE "<semicolon>" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A semicolon would split the list of lines: it travels as a marker that roff() turns back.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(description "")
set(options "")
set(name "")
set(text "")
macro(flush_option)
  if(name)
    roff(text "${text}")
    string(APPEND options ".TP\n${name}\n${text}\n")
  endif()
  set(name "")
  set(text "")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^Usage:" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^([A-Za-z][A-Za-z ]*):$")
    flush_option()
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    string(APPEND options ".SH ${heading}\n")
  elseif(line MATCHES "^  (-[^ ]+)( [A-Z][A-Za-z]*)?( +(.*))?$")
    flush_option()
    set(name "\\fB${CMAKE_MATCH_1}\\fR")
    if(CMAKE_MATCH_2)
      string(STRIP "${CMAKE_MATCH_2}" value)
      string(APPEND name " \\fI${value}\\fR")
    endif()
    string(REPLACE "-" "\\-" name "${name}")
    set(text "${CMAKE_MATCH_4}")
  elseif(name AND line MATCHES "^      +(.*)$")
    string(APPEND text " ${CMAKE_MATCH_1}")
  elseif(NOT options)
    roff(line "${line}")
    string(APPEND description "${line}\n")
  endif()
endforeach()
flush_option()
if(NOT options MATCHES "\\\\-\\\\-help")
  message(FATAL_ERROR "no options found in the output of ${PROGRAM} --help")
endif()

file(WRITE ${OUTPUT} ".TH QUILLMARK 6 \"${DATE}\" \"quillmark ${version}\" \"Games\"
.SH NAME
quillmark \\- a driving\\-school game
.SH SYNOPSIS
.B quillmark
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
${description}.PP
Pick a car in the showroom, a mode and the weather, and drive through levels in 3D: hold the car
inside a marked parking bay, pass speed\\-limit and stop signs the right way, or roam freely, by day
or by night, in rain or snow. Drive with the arrow keys or WASD and Space for the handbrake, or with
a gamepad; Escape pauses, F11 switches to full screen.
.PP
Started with no options, the game opens in a window. Without a display it says so and plays a
short demo, writing its screenshots into the data folder.
${options}.SH ENVIRONMENT
.TP
.B QUILLMARK_DATA_DIR
The data folder, when \\fB\\-\\-data\\-dir\\fR is not given.
.TP
.B XDG_DATA_HOME
The data folder is \\fI$XDG_DATA_HOME/quillmark\\fR when neither \\fB\\-\\-data\\-dir\\fR nor
\\fBQUILLMARK_DATA_DIR\\fR is given; otherwise it is \\fI~/.local/share/quillmark\\fR.
.TP
.B QUILLMARK_CONTENT_DIR
The game's content, when \\fB\\-\\-content\\fR is not given; by default it is read from
\\fI../share/quillmark/content\\fR beside the executable.
.SH FILES
.TP
.I ~/.local/share/quillmark/preferences.sqlite3
Saved progress and settings.
.TP
.I ~/.local/share/quillmark/logs/quillmark.log
The log. Its first lines name the version, the data folder and the content folder.
.SH EXIT STATUS
0 when the game or a scenario ends normally, 1 when a scenario fails or the game cannot start, 2 for
wrong arguments, missing content or an unreadable scenario.
")

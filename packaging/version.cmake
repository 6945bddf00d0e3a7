# Writes the version source for the build: the project's version and the commit checked out, run at
# every build so the commit stays true. The file is rewritten only when it changes, so an unchanged
# tree relinks nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... [-DCOMMIT=...] -P version.cmake
if(NOT COMMIT)
  set(COMMIT unknown)
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND head)
      set(COMMIT ${head})
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff --quiet HEAD -- RESULT_VARIABLE dirty ERROR_QUIET)
      if(dirty)
        string(APPEND COMMIT -dirty)
      endif()
    endif()
  endif()
endif()

set(text "#include \"app/version.h\"

namespace qm::app {

std::string Version() {
    return \"${VERSION}\";
}

std::string Commit() {
    return \"${COMMIT}\";
}

std::string VersionLine() {
    return \"quillmark \" + Version() + \" (commit \" + Commit() + \")\";
}

}  // namespace qm::app
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()

# Copies SOURCE to DESTINATION only when DESTINATION does not exist: the program writes its map back
# on exit, and a rebuild must not replace the world a user has been shaping.
if(NOT EXISTS "${DESTINATION}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}")
endif()

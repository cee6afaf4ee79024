# The build identity's source, remade at every build (see BuildIdentity.cmake).
set(BUILD_IDENTITY_CPP ${CMAKE_BINARY_DIR}/generated/BuildIdentity.cpp)
add_custom_target(build_identity
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DOUT=${BUILD_IDENTITY_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/BuildIdentity.cmake
  BYPRODUCTS ${BUILD_IDENTITY_CPP}
  COMMENT "Build identity"
  VERBATIM)

# kt_warnings(<target>...)
# The project's own targets compile with -Wall -Wextra -Wpedantic. With
# KT_WERROR a warning fails the build; it is on by default when the
# environment variable CI is set, and CI builds pass it explicitly.
if(DEFINED ENV{CI})
  set(KT_WERROR_DEFAULT ON)
else()
  set(KT_WERROR_DEFAULT OFF)
endif()
option(KT_WERROR "Turn compiler warnings into errors" ${KT_WERROR_DEFAULT})

function(kt_warnings)
  foreach(target ${ARGN})
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
      target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${KT_WERROR}>:-Werror>)
    elseif(MSVC)
      target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KT_WERROR}>:/WX>)
    endif()
  endforeach()
endfunction()

# vantrel_layer(<name> SOURCES src... [SEAMS src...] [LAYERS layer...] [PUBLIC lib...]
#               [PRIVATE lib...] [INCLUDE dir])
# A layer as two static libraries of the same sources: <name>, which the shipped programs link,
# and <name>_testing, which the tests link: the same sources plus the seam sources (fault hooks,
# shortened delays, state resets), compiled with VANTREL_TEST_SEAMS=1, so that the shipped
# program runs exactly the tested paths without the seams. LAYERS are other layers made this
# way: each variant links the same variant of them. INCLUDE is the folder its users include
# from (the parent of the layer's folder by default, for "net/download.h").
function(vantrel_layer name)
  cmake_parse_arguments(L "" "INCLUDE" "SOURCES;SEAMS;LAYERS;PUBLIC;PRIVATE" ${ARGN})
  if(NOT L_INCLUDE)
    set(L_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/..)
  endif()
  foreach(variant "" _testing)
    set(lib ${name}${variant})
    add_library(${lib} STATIC ${L_SOURCES})
    target_include_directories(${lib} PUBLIC ${L_INCLUDE})
    target_link_libraries(${lib} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE} vantrel_warnings)
    foreach(layer IN LISTS L_LAYERS)
      target_link_libraries(${lib} PUBLIC ${layer}${variant})
    endforeach()
    if(VANTREL_FUZZ)
      # Coverage for the fuzz targets that link it.
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
      target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
    endif()
  endforeach()
  if(L_SEAMS)
    target_sources(${name}_testing PRIVATE ${L_SEAMS})
  endif()
  target_compile_definitions(${name}_testing PUBLIC VANTREL_TEST_SEAMS=1)
endfunction()

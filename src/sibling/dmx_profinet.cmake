target_sources(kt_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UDMXDefVal.cpp ${CMAKE_CURRENT_LIST_DIR}/UDMXDefVal.h
  ${CMAKE_CURRENT_LIST_DIR}/UProfinetFileName.cpp ${CMAKE_CURRENT_LIST_DIR}/UProfinetFileName.h)

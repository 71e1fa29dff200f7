target_sources(kt_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DmxDefaultValues.cpp ${CMAKE_CURRENT_LIST_DIR}/DmxDefaultValues.h
  ${CMAKE_CURRENT_LIST_DIR}/UProfinetXML.cpp ${CMAKE_CURRENT_LIST_DIR}/UProfinetXML.h)
target_sources(kt_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gui/UDMXDefVal.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/UDMXDefVal.h
  ${CMAKE_CURRENT_LIST_DIR}/gui/UProfinetFileName.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/UProfinetFileName.h)

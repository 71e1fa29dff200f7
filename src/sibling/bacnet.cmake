target_sources(kt_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EdeFile.cpp ${CMAKE_CURRENT_LIST_DIR}/EdeFile.h
  ${CMAKE_CURRENT_LIST_DIR}/BacnetAccessFile.cpp ${CMAKE_CURRENT_LIST_DIR}/BacnetAccessFile.h)
target_sources(kt_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gui/UBACnetAccess.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/UBACnetAccess.h
  ${CMAKE_CURRENT_LIST_DIR}/gui/UImportEDEFile.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/UImportEDEFile.h)

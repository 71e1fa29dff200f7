target_sources(kt_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ModbusAccessRules.cpp ${CMAKE_CURRENT_LIST_DIR}/ModbusAccessRules.h
  ${CMAKE_CURRENT_LIST_DIR}/ModbusTcpmAccessFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ModbusTcpmAccessFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ModbusmAccessFile.cpp ${CMAKE_CURRENT_LIST_DIR}/ModbusmAccessFile.h)
target_sources(kt_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gui/ModbusAccessDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/ModbusAccessDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/gui/UModbus_TCP_Master_Set_Access.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/UModbus_TCP_Master_Set_Access.h
  ${CMAKE_CURRENT_LIST_DIR}/gui/USetAccess.cpp ${CMAKE_CURRENT_LIST_DIR}/gui/USetAccess.h)

# Content a build tool makes from text, one output per source: every <sources>/<key>.json
# becomes <out>/<key><ext> through `<tool> <source> <output>`, again only when its source or
# the tool changes. Outputs whose source is gone are dropped; the output folder joins the
# catalogue as assets of `type` under `folder`, and is itself an input of the catalogue so
# that a removal rebuilds it.
function(nk_generated_content tool sources out ext type folder verb)
  file(GLOB inputs CONFIGURE_DEPENDS ${sources}/*.json)
  set(outputs)
  foreach(input ${inputs})
    get_filename_component(key ${input} NAME_WE)
    set(output ${out}/${key}${ext})
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${tool} ${input} ${output}
      DEPENDS ${tool} ${input}
      COMMENT "${verb} ${key}"
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${outputs})

  file(MAKE_DIRECTORY ${out})
  file(GLOB generated ${out}/*)
  foreach(file ${generated})
    if(NOT file IN_LIST outputs)
      file(REMOVE ${file})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_DEPENDS ${out})
  set_property(GLOBAL APPEND PROPERTY NK_CONTENT_SOURCES ${type} ${out} ${folder})
endfunction()

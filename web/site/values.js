// The form's values as the command line's arguments and as the page's address. Each field
// is named for its long option (name="hole-diameter" gives --hole-diameter); a field left
// at its default, or a checkbox left clear, gives no argument, so that the defaults make
// exactly the command line's run without options.

// The fields of the form that give options, in the form's order.
export function fields(form) {
  return [...form.elements].filter((e) => e.name && (e.tagName === 'INPUT' || e.tagName === 'SELECT'));
}

function initial(field) {
  if (field.type === 'checkbox') return field.defaultChecked;
  if (field.tagName === 'SELECT') return [...field.options].find((o) => o.defaultSelected)?.value ?? '';
  return field.defaultValue;
}

function current(field) {
  return field.type === 'checkbox' ? field.checked : field.value;
}

// [name, value] for each field that differs from its default; a checkbox's value is "".
export function changed(form) {
  return fields(form)
    .filter((f) => current(f) !== initial(f))
    .map((f) => [f.name, f.type === 'checkbox' ? '' : f.value]);
}

// The command line's arguments for the form: --name=value, or --name for a checkbox, so
// that a value starting with a dash stays the option's value.
export function argumentsOf(form) {
  return changed(form).map(([name, value]) => {
    const field = form.elements.namedItem(name);
    return field.type === 'checkbox' ? `--${name}` : `--${name}=${value}`;
  });
}

// The address's query for the form: ?paper=letter&pitch=7spi&center, nothing for the
// defaults; a checkbox by its name alone.
export function queryOf(form) {
  const query = changed(form).map(([name, value]) => {
    const field = form.elements.namedItem(name);
    return field.type === 'checkbox' ? encodeURIComponent(name) : new URLSearchParams([[name, value]]).toString();
  });
  return query.length ? `?${query.join('&')}` : '';
}

// Sets the fields from the address's query, and returns the names in it that are no field.
export function fromQuery(form, search) {
  const unknown = [];
  for (const [name, value] of new URLSearchParams(search)) {
    const field = form.elements.namedItem(name);
    if (!field || !fields(form).includes(field)) unknown.push(name);
    else if (field.type === 'checkbox') field.checked = value !== 'false' && value !== '0';
    else if (field.tagName === 'SELECT' && ![...field.options].some((o) => o.value === value)) {
      // A paper the list does not offer still goes to the command line, to be refused there.
      field.append(new Option(value, value));
      field.value = value;
    } else field.value = value;
  }
  return unknown;
}
